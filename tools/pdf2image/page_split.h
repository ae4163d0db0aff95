// The split command: one page of the PDF written as a PDF file of its own,
// without encryption, so that the sheet opens later without a password.
#pragma once

// Writes page `page_number` (from 1) of the PDF at `pdf_path`, opened with
// `password` (empty for none), to `out_path`, whole or not at all. Returns
// PDF2IMAGE_OK, PDF2IMAGE_UNREADABLE, PDF2IMAGE_PASSWORD, PDF2IMAGE_BAD_PAGE
// (no such page) or PDF2IMAGE_WRITE; the failure line is written on
// standard error.
int page_split_write(const char* pdf_path, const char* password, int page_number,
                     const char* out_path);
