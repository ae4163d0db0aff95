// The print context of one print and the printer settings record it holds.
// Plain data, allocated zero-filled by the print dialog's set-up; the
// printers module fills the printer fields, the paper wording and the fit
// computations fill the rest.
#pragma once

#include <cstdint>

// Bits of print_devmode::dmFields saying which fields hold a value.
enum : uint32_t {
    PRINT_DM_ORIENTATION = 1u << 0,
    PRINT_DM_PAPERSIZE = 1u << 1,
    PRINT_DM_PAPERLENGTH = 1u << 2,
    PRINT_DM_PAPERWIDTH = 1u << 3,
    PRINT_DM_FORMNAME = 1u << 16,
};

enum { PRINT_ORIENT_LANDSCAPE = 2, PRINT_FORM_NAME_CHARS = 32 };

// A printer's settings: the fields the saved settings string carries.
struct print_devmode {
    uint32_t dmFields;
    int16_t dmOrientation;     // 2 landscape; anything else portrait
    uint16_t dmPaperSize;      // paper code; 0 and codes above 118 have no table row
    int16_t dmPaperLength;     // tenths of a millimetre
    int16_t dmPaperWidth;
    char32_t dmFormName[PRINT_FORM_NAME_CHARS]; // terminated only when shorter than 32
    int16_t dmPrintQuality;    // printers module: resolution fields of the saved string
    int16_t dmYResolution;
    int16_t dmScale;           // the rest of the ten saved fields, kept as stored
    int16_t dmCopies;
    int16_t dmDefaultSource;
    int16_t dmColor;
    int16_t dmDuplex;
};

struct print_job;

// One printer as the printer listing returned it.
struct print_printer_entry {
    char name[256];            // UTF-8
};

struct print_info {
    char printer_name[100];    // chosen printer; empty when none is usable
    char paper_text[100];      // the paper of the chosen printer's settings
    double paper_width_in;     // printable page in inches, as it lies
    double paper_height_in;
    double printer_dpi;        // the printer's horizontal resolution
    double scale;              // fraction of the sheet's natural size; 0 when none
    double custom_scale;       // typed scale as a fraction; 0 while not valid
    int32_t scale_choice;      // 0 Fit to Page, 1 Full Scale, 2 Half Scale, 3 Custom Scale
    uint8_t include_view;      // 0 Full Sheet, 1 Current View
    uint8_t rotated;           // the sheet's width runs along the page's height
    uint8_t keep_settings;
    uint8_t none_entry;
    int32_t printer_count;
    int32_t printer_index;     // index into printer_list
    char printer_names[20][100];
    print_printer_entry* printer_list;  // owned: every printer listed
    int32_t printer_list_count;
    print_devmode* devmode;    // owned: the chosen printer's settings
    print_job* job;            // owned: the job in progress; null while none is open
};
