// The mail message of a shared project link, handed to the desktop's mail
// composer as a "mailto:" address.
#include "core/mail_compose.h"

#include "core/platform_launch.h"
#include "core/platform_xdg.h"
#include "core/url_encode.h"

#include <cstdlib>

namespace {

// Builds a mailto address for a message about a project and hands it to xdg-email.
// platform_compose_mail first asks for the desktop's mailto handler and stops when there is none.
// Then platform_mail_address picks the wording, joins the body as plain text and percent-encodes
// name and body through append_encoded. An empty address means that an encoding failed, and
// nothing is launched.
const char* description_word(int description_type)
{
    switch (description_type) {
    case 1:
        return "Building";
    case 2:
        return "Property";
    case 3:
        return "Home";
    case 4:
        return "Machine";
    case 5:
        return "Document Set";
    default:
        return "Project";
    }
}

// Appends the percent-encoding of `text`; false when memory ran out.
bool append_encoded(std::string* out, const std::string& text)
{
    char* encoded = url_encode(text.c_str());
    if (!encoded)
        return false;
    *out += encoded;
    // The encoded text is a C heap buffer owned by this function, so it is freed once copied into
    // out.
    free(encoded);
    return true;
}

} // namespace

std::string platform_mail_address(int description_type, int review, int scope, int tour,
                                  const char* project_name, const char* link)
{
    const char* opening = "Here are the documents for the ";
    const char* viewer = "using Kendavor Estimators publishing feature (views in browser):";
    if (review) {
        opening = "Here is the Graphic Estimate and Item Summary for the ";
        viewer = "in Kendavor Review:";
    } else if (scope) {
        opening = "Here is the Graphic Take-off and Item Descriptions for the ";
        viewer = "in Kendavor Scope:";
    } else if (tour) {
        opening = "Here are the photographs for the ";
        viewer = "in Kendavor Tour:";
    }
    // A std::string must not be built from a null pointer, so a missing name becomes an empty
    // text, as a missing link does below.
    std::string name = project_name ? project_name : "";
    std::string body = std::string("\n") + opening + description_word(description_type) + ":\n" +
                       name + "\n\n" + viewer + "\n" + (link ? link : "") + "\n\n";
    std::string address = "mailto:%20?subject=";
    // Name and body are encoded apart from the literal "&body=", so an ampersand in a project name
    // stays part of the subject.
    if (!append_encoded(&address, name))
        return "";
    address += "&body=";
    if (!append_encoded(&address, body))
        return "";
    return address;
}

int platform_compose_mail(int description_type, int review, int scope, int tour,
                          const char* project_name, const char* link)
{
    char command[4096];
    // The command text itself goes unused: the look-up only tells whether a handler exists.
    if (!platform_xdg_default_command("x-scheme-handler/mailto", command, sizeof command))
        return 0;
    std::string address =
        platform_mail_address(description_type, review, scope, tour, project_name, link);
    if (address.empty())
        return 0;
    const char* argv[] = {"xdg-email", address.c_str(), nullptr};
    platform_launch(argv);
    return 1;
}
