// What the import needs of the project store, declared here because the
// store (projects/) sits above the document module; projects/spec_pdf.cpp
// defines it.
#pragma once

class wxWindow;

// The page-size level of the PDF at `path` (6 letter pages only or none;
// 5 no large page, some middle, letter pages at least half the count
// rounded down; 4 fewer letter pages but some; 3 middle pages only and at
// least two pages; 2 large and letter; 1 large and middle; 0 large only),
// or -1 with `reason` ("File not found", "File not a pdf file", "Error
// reading PDF file", "PDF has password, not supported to store in
// Kendavor") when it cannot be read. Letter: shorter side <= 10 in and
// longer <= 15 in; middle: <= 13 and <= 19 and not letter; large: the
// rest. *page_count gets the pages.
int volume_aux__classify_pdf_pages(const char* path, int* page_count, const char* converter,
                                   const char* work_folder, int flag, char* reason, int reason_size,
                                   const char* log_path, wxWindow* parent);
