// Creating generic list controls from the XRC document.
#include "app/glist_xml_handler.h"

#include "app/generic_list.h"

wxgListCtrlXmlHandler::wxgListCtrlXmlHandler()
{
    XRC_ADD_STYLE(wxLC_LIST);
    XRC_ADD_STYLE(wxLC_REPORT);
    XRC_ADD_STYLE(wxLC_ICON);
    XRC_ADD_STYLE(wxLC_SMALL_ICON);
    XRC_ADD_STYLE(wxLC_SINGLE_SEL);
    XRC_ADD_STYLE(wxLC_HRULES);
    XRC_ADD_STYLE(wxLC_VRULES);
    XRC_ADD_STYLE(wxLC_NO_HEADER);
    XRC_ADD_STYLE(wxLC_SORT_ASCENDING);
    XRC_ADD_STYLE(wxLC_SORT_DESCENDING);
    XRC_ADD_STYLE(wxLC_VIRTUAL);
    AddWindowStyles();
}

wxObject* wxgListCtrlXmlHandler::DoCreateResource()
{
    XRC_MAKE_INSTANCE(list, KendavorGenericList)
    // A list without a style of its own is a report list.
    list->Create(m_parentAsWindow, GetID(), GetPosition(), GetSize(),
                 GetStyle("style", wxLC_REPORT), wxDefaultValidator, GetName());
    SetupWindow(list);
    return list;
}

bool wxgListCtrlXmlHandler::CanHandle(wxXmlNode* node)
{
    return IsOfClass(node, "wxgListCtrl");
}
