// The PDF converter program. The program starts it with an argument vector
// and reads the files it writes:
//
//   pdf2image explore      PDF resolution colour_mode layout_file   [password]
//   pdf2image extract      PDF resolution colour_mode page output_base [password]
//   pdf2image extract_all  PDF resolution colour_mode first_number output_base [password]
//   pdf2image split        PDF page 1 output_pdf [password]
//   pdf2image extract_text PDF resolution words_file [password]
//
// The resolution is in dots per inch, or -1 for each page's own; colour
// mode 3 renders every page black and white, any other mode renders a page
// in colour when it shows colour. A password may also come as
// one line on standard input, which is read only when the PDF asks for one.
// Exit status 0 on success; otherwise one line on standard error.
#include "tools/pdf2image/layout_file.h"
#include "tools/pdf2image/output_file.h"
#include "tools/pdf2image/page_extract.h"
#include "tools/pdf2image/page_plan.h"
#include "tools/pdf2image/page_split.h"
#include "tools/pdf2image/pdf2image_status.h"
#include "tools/pdf2image/pdf_document.h"
#include "tools/pdf2image/words_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <malloc.h>
#include <memory>
#include <poppler/cpp/poppler-document.h>
#include <string>

namespace {
const char* const USAGE =
    "pdf2image explore|extract|extract_all|split|extract_text PDF arguments... [password]";

// One command: its word, the number of arguments after the word without
// the password, and which of them is the output path or base.
struct command_form {
    const char* word;
    int arguments;
    int output;
};
const command_form COMMANDS[] = {
    {"explore", 4, 3}, {"extract", 5, 4}, {"extract_all", 5, 4}, {"split", 4, 3},
    {"extract_text", 3, 2},
};

// A whole decimal integer (optional minus) in [low, high]. 1 and the value,
// or 0.
int read_integer(const char* text, long low, long high, int* value)
{
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text, &end, 10);
    if (errno != 0 || *end != 0 || number < low || number > high)
        return 0;
    *value = (int)number;
    return 1;
}

int usage(const char* problem)
{
    return pdf2image_fail(PDF2IMAGE_USAGE, "%s (usage: %s)", problem, USAGE);
}

int read_resolution(const char* text, int* dpi)
{
    if (read_integer(text, -1, PAGE_DPI_MAX, dpi) && *dpi != 0)
        return 1;
    return 0;
}

// explore: the layout file, or its password line.
int run_explore(char** arg, pdf_password* password)
{
    int dpi = 0, mode = 0;
    if (!read_resolution(arg[1], &dpi) || !read_integer(arg[2], 0, 255, &mode))
        return usage("bad resolution or colour mode");
    pdf_document pdf;
    int code = pdf_document_open(arg[0], password, &pdf);
    if (code == PDF2IMAGE_PASSWORD) {
        std::string line = std::string(PDF2IMAGE_PASSWORD_TEXT) + "\n";
        if (!output_file_write_text(arg[3], line.c_str()))
            pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", arg[3]);
        return code;
    }
    if (code != PDF2IMAGE_OK)
        return code;
    return layout_file_write(&pdf, dpi, mode, arg[3]);
}

// extract and extract_all.
int run_extract(bool all, char** arg, pdf_password* password)
{
    int dpi = 0, mode = 0, number = 0;
    if (!read_resolution(arg[1], &dpi) || !read_integer(arg[2], 0, 255, &mode))
        return usage("bad resolution or colour mode");
    if (!read_integer(arg[3], 1, INT_MAX, &number))
        return usage(all ? "bad first output number" : "bad page number");
    pdf_document pdf;
    int code = pdf_document_open(arg[0], password, &pdf);
    if (code != PDF2IMAGE_OK)
        return code;
    if (all)
        return page_extract_all(&pdf, number, dpi, mode, arg[4]);
    return page_extract_one(&pdf, number, dpi, mode, arg[4]);
}

int run_split(char** arg, pdf_password* password)
{
    int page = 0, count = 0;
    if (!read_integer(arg[1], 1, INT_MAX, &page))
        return usage("bad page number");
    if (!read_integer(arg[2], 1, 1, &count))
        return usage("split writes one page: the page count must be 1");
    // poppler checks the file and the password first, as for every command.
    pdf_document pdf;
    int code = pdf_document_open(arg[0], password, &pdf);
    if (code != PDF2IMAGE_OK)
        return code;
    if (page > pdf.document->pages())
        return pdf2image_fail(PDF2IMAGE_BAD_PAGE, "no page %d in the PDF file", page);
    pdf.document.reset();
    return page_split_write(arg[0], pdf.password.c_str(), page, arg[3]);
}

int run_extract_text(char** arg, pdf_password* password)
{
    int dpi = 0;
    if (!read_resolution(arg[1], &dpi))
        return usage("bad resolution");
    pdf_document pdf;
    int code = pdf_document_open(arg[0], password, &pdf);
    if (code == PDF2IMAGE_PASSWORD) {
        std::string line = std::string(PDF2IMAGE_PASSWORD_TEXT) + "\n";
        if (!output_file_write_text(arg[2], line.c_str()))
            pdf2image_fail(PDF2IMAGE_WRITE, "cannot write %s", arg[2]);
        return code;
    }
    if (code != PDF2IMAGE_OK)
        return code;
    return words_file_write(&pdf, dpi, arg[2]);
}

int run(int argc, char** argv)
{
    if (argc < 2)
        return usage("no command");
    const command_form* form = nullptr;
    for (const command_form& c : COMMANDS)
        if (std::strcmp(argv[1], c.word) == 0)
            form = &c;
    if (!form)
        return usage("unknown command");
    int given = argc - 2;
    if (given != form->arguments && given != form->arguments + 1)
        return usage("wrong number of arguments");
    char** arg = argv + 2;
    // An empty output path would write "./.tif" and the like.
    if (!*arg[form->output])
        return usage("empty output path");
    pdf_password password;
    if (given == form->arguments + 1)
        password.argument = arg[form->arguments];
    if (std::strcmp(form->word, "explore") == 0)
        return run_explore(arg, &password);
    if (std::strcmp(form->word, "extract") == 0)
        return run_extract(false, arg, &password);
    if (std::strcmp(form->word, "extract_all") == 0)
        return run_extract(true, arg, &password);
    if (std::strcmp(form->word, "split") == 0)
        return run_split(arg, &password);
    return run_extract_text(arg, &password);
}
}  // namespace

int main(int argc, char** argv)
{
    // Pages are rendered one after another into buffers of about the same
    // size. Kept in the heap (not mapped afresh for each buffer, not given
    // back after each page), every page after the first reuses memory that
    // is already mapped instead of faulting in tens of megabytes again.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    // The libraries report running out of memory by exception; the
    // converter ends with its one line instead of a crash.
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        return pdf2image_fail(PDF2IMAGE_UNREADABLE, "cannot process the PDF file: %s",
                              error.what());
    } catch (...) {
        return pdf2image_fail(PDF2IMAGE_UNREADABLE, "cannot process the PDF file");
    }
}
