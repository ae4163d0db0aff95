// One page of the page list that the PDF converter reports for a PDF
// document. Arrays of it are allocated with the C allocator and freed with
// free() by whoever takes the list over.
#pragma once

struct pdf_page_info {
    char title[201];    // the page's title, at most 200 characters; first field
    // The converter's further page fields follow the title.
};
