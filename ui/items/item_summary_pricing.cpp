// Send to Pricing App: the open server project is saved, the user is asked
// about item rows that will not transfer or may be incomplete, and the
// pricing page opens in the browser with the project's token. The program
// itself sends no item data.
#include "ui/items/item_summary.h"

#include "app/browser_open.h"
#include "app/kendavor_dialog.h"
#include "app/kendavor_frame.h"
#include "core/bridge_message_box.h"
#include "core/report_log.h"
#include "measure/engine/vector_status.h"
#include "ui/items/item_summary_pricing_rules.h"
#include "volume/kds_share.h"

namespace {

const char* const CAPTION = "Kendavor";

void trace(session_info* s, int line, const char* text)
{
    report__log(s->log_path, "items", line, REPORT_TRACE, text, nullptr);
}

// Asks every check's question in order; false at the first answer that
// is not Yes.
bool user_goes_on(session_info* s, vector* v, wxWindow* parent)
{
    for (int check = 0; check < PRICING_CHECK_COUNT; check++) {
        int count = pricing__count((pricing_check)check, s, v);
        if (count == 0)
            continue;
        std::string question = pricing__question((pricing_check)check, count);
        if (MessageBox_replace(question.c_str(), CAPTION, MB_YES_NO | MB_ICON_QUESTION, parent) !=
            MB_YES)
            return false;
    }
    return true;
}

} // namespace

void KendavorFrame::OnItemSummary_PricingApp(wxCommandEvent&)
{
    ::session_info* s = &session_info;
    wxWindow* dialog = DLG_ItemSummary;
    trace(s, __LINE__, "OnItemSummary_PricingApp");
    if (s->project_kind != 1) {
        MessageBox_replace("To work with a Pricing App, the project must be stored on the "
                           "Kendavor Server.",
                           CAPTION, MB_OK | MB_ICON_INFORMATION, dialog);
        return;
    }
    if (!vector__save_to_server(s, &frame_info, &vector, false, dialog)) {
        trace(s, __LINE__, "OnItemSummary_PricingApp: the measurements were not saved");
        return;
    }
    if (!user_goes_on(s, &vector, dialog))
        return;
    char token[41];
    if (!kds_get_price_token(s, token, sizeof token, dialog))
        return;
    std::string address = pricing__page_address(s->server_origin, token);
    if (address.empty() || !browser_open_url(address.c_str()))
        trace(s, __LINE__, "OnItemSummary_PricingApp: the pricing page could not be opened");
}
