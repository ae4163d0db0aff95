// The annotation link dialogs that the window's link button and its
// after-actions open (single link, list of web addresses), with the least
// behaviour until they are built: each records its call and opens nothing
// (false), so the annotation window stays shown.
#pragma once

class KendavorFrame;

// The single link dialog for store annotation `index` (-1: the annotation
// in progress). True when the dialog opened.
bool m_run_annot_link_dlg(KendavorFrame* frame, int index);
// The list of web addresses of the annotation in progress. True when the
// dialog opened.
bool m_run_annot_multilink_dlg(KendavorFrame* frame);
