// The XRC handler of the class wxgListCtrl: creates the program's generic
// list control (KendavorGenericList) where the document names it. The
// document gives these lists no style and no columns; the loader adds both.
#pragma once

#include <wx/xrc/xmlres.h>

class wxgListCtrlXmlHandler : public wxXmlResourceHandler {
public:
    wxgListCtrlXmlHandler();
    wxObject* DoCreateResource() override;
    bool CanHandle(wxXmlNode* node) override;
};
