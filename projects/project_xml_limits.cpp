// Checking project.xml against its bounds with expat, before the toolkit
// parses it (project_xml_limits.h).
#include "projects/project_xml_limits.h"

#include <cstring>
#include <expat.h>

namespace {

// One per check, handed to the expat callbacks as their user data. It holds the parser so that a
// callback can stop it.
struct limits_check {
    XML_Parser parser = nullptr;
    int depth = 0;             // elements open
    long long text = 0;        // bytes of the current run of text
    int elements = 0;
    bool passed = false;       // a bound was passed
};

// XML_FALSE makes the stop final instead of a pause. `passed` records the reason, since XML_Parse
// reports malformed text as an error too.
void stop(limits_check* check)
{
    check->passed = true;
    XML_StopParser(check->parser, XML_FALSE);
}

void XMLCALL start_element(void* data, const XML_Char*, const XML_Char** attributes)
{
    auto* check = static_cast<limits_check*>(data);
    check->text = 0;
    // Tested before counting this element: with 64 open, one more inside them is refused, and so
    // is the 100,001st element overall.
    if (check->depth >= PROJECT_XML_MAX_DEPTH ||
        ++check->elements > PROJECT_XML_MAX_ELEMENTS)
        return stop(check);
    // expat lists names and values in turn, ended by a null, so values sit at odd places.
    for (int i = 0; attributes[i]; i += 2)
        if ((long long)strlen(attributes[i + 1]) > PROJECT_XML_MAX_VALUE_BYTES)
            return stop(check);
    check->depth++;
}

void XMLCALL end_element(void* data, const XML_Char*)
{
    auto* check = static_cast<limits_check*>(data);
    check->text = 0;
    if (check->depth > 0)
        check->depth--;
}

void XMLCALL character_data(void* data, const XML_Char*, int length)
{
    auto* check = static_cast<limits_check*>(data);
    // expat may deliver one text in several calls, so lengths add up until a tag resets them:
    // 10,000 and then 7,000 bytes pass the 16,384 bound.
    check->text += length;
    if (check->text > PROJECT_XML_MAX_VALUE_BYTES)
        stop(check);
}

} // namespace

int project_xml_within_limits(const std::string& bytes)
{
    limits_check check;
    check.parser = XML_ParserCreate(nullptr);
    if (!check.parser)
        return 0;
    XML_SetUserData(check.parser, &check);
    XML_SetElementHandler(check.parser, start_element, end_element);
    XML_SetCharacterDataHandler(check.parser, character_data);
    // Fed in pieces, so a bound passed early stops the read early.
    const size_t piece = 64 * 1024;
    for (size_t at = 0; at < bytes.size() && !check.passed; at += piece) {
        size_t count = bytes.size() - at < piece ? bytes.size() - at : piece;
        bool last = at + count >= bytes.size();
        // Malformed text also ends here, with `passed` still false, and so returns 1.
        if (XML_Parse(check.parser, bytes.data() + at, (int)count, last) == XML_STATUS_ERROR)
            break;
    }
    XML_ParserFree(check.parser);
    return check.passed ? 0 : 1;
}
