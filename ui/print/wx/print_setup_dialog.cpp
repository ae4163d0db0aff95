/*
 * Lets the user edit ten printer fields in spin boxes and writes them into the devmode on OK. One
 * table drives both directions: the same index ties a label, its spin box and its field together
 * when the dialog is built and when it is stored. The paper size is handled apart in both, and
 * print_settle_paper runs once all fields are written.
 */
#include "ui/print/wx/print_setup_dialog.h"

#include "ui/print/print_settings.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

namespace {

// A null field marks the paper size code, which is unsigned and so cannot be reached through an
// int16_t member pointer.
struct setup_field {
    const char* label;
    int16_t print_devmode::*field;
};

// The ten saved fields, in the order of the settings string.
const setup_field setup_fields[] = {
    {"Orientation (1 portrait, 2 landscape)", &print_devmode::dmOrientation},
    {"Paper size code", nullptr},
    {"Paper length (0.1 mm)", &print_devmode::dmPaperLength},
    {"Paper width (0.1 mm)", &print_devmode::dmPaperWidth},
    {"Scale (%)", &print_devmode::dmScale},
    {"Copies", &print_devmode::dmCopies},
    {"Paper source", &print_devmode::dmDefaultSource},
    {"Print quality (dpi)", &print_devmode::dmPrintQuality},
    {"Color (1 mono, 2 color)", &print_devmode::dmColor},
    {"Duplex (1 off, 2 long edge, 3 short edge)", &print_devmode::dmDuplex},
};

// A paper code above 32767 appears as a negative number: 40000 is shown as -25536. Storing it
// casts back to 40000.
int value_of(const print_devmode& dm, const setup_field& f)
{
    return f.field ? dm.*f.field : int16_t(dm.dmPaperSize);
}

}  // namespace

bool print_setup_dialog(print_info* info, wxWindow* parent)
{
    if (!info || !info->devmode)
        return false;
    wxDialog dialog(parent, wxID_ANY, wxGetTranslation("Printer Settings"), wxDefaultPosition,
                    wxDefaultSize, wxCAPTION | wxCLOSE_BOX);
    dialog.SetName("DLG_PrinterSettings");
    auto* grid = new wxFlexGridSizer(2, 6, 12);
    // The array and both loops rely on setup_fields having exactly ten entries.
    wxSpinCtrl* spins[10];
    for (int k = 0; k < 10; ++k) {
        grid->Add(new wxStaticText(&dialog, wxID_ANY, wxGetTranslation(setup_fields[k].label)), 0,
                  wxALIGN_CENTER_VERTICAL);
        // The limits are those of int16_t, so the narrowing cast after OK loses nothing.
        spins[k] = new wxSpinCtrl(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, wxSP_ARROW_KEYS, -32768, 32767,
                                  value_of(*info->devmode, setup_fields[k]));
        spins[k]->SetName(wxString::Format("printer_setting_%d", k));
        grid->Add(spins[k], 1, wxEXPAND);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(&dialog, wxID_ANY, wxString::FromUTF8(info->printer_name)), 0,
             wxALL, 10);
    top->Add(grid, 1, wxLEFT | wxRIGHT | wxEXPAND, 10);
    top->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
    dialog.SetSizerAndFit(top);
    dialog.Centre(wxBOTH);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    print_devmode& dm = *info->devmode;
    // Kept before the loop overwrites it, since print_settle_paper needs the old code as well as
    // the new one.
    uint16_t previous_code = dm.dmPaperSize;
    for (int k = 0; k < 10; ++k) {
        int16_t value = int16_t(spins[k]->GetValue());
        if (setup_fields[k].field)
            dm.*setup_fields[k].field = value;
        else
            dm.dmPaperSize = uint16_t(value);
    }
    dm.dmFields |= PRINT_DM_ORIENTATION;
    print_settle_paper(&dm, previous_code);
    return true;
}
