// Stand-in of deleting the sheets selected in the Arrange Sheets dialog,
// which the volume-deletion module owns. It records its call
// (app/pending_calls.h) and deletes nothing; that module replaces it.
#pragma once

class KendavorFrame;

// Deletes the selected sheets of the arranged volume after asking.
void delete_sheets(KendavorFrame* frame);
