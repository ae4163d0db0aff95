// Keeping and restoring every entry of a configuration (config_snapshot.h).
#include "tests/support/config_snapshot.h"

#include <wx/config.h>

namespace {

// Copies a configuration into a flat list of full keys and text values by walking its groups depth
// first, and puts it back by emptying the root and writing the list again. Only entries are
// listed, so a group without any is not recreated.
void take_group(wxConfigBase* config, const wxString& path, config_snapshot* out)
{
    config->SetPath(path);
    wxString name;
    long index = 0;
    for (bool more = config->GetFirstEntry(name, index); more; more = config->GetNextEntry(name, index)) {
        wxString value;
        config->Read(name, &value);
        out->emplace_back((path + "/" + name).utf8_string(), value.utf8_string());
    }
    // The subgroup names are gathered before descending, because the recursion moves the current
    // path that the enumeration reads from.
    std::vector<wxString> groups;
    index = 0;
    for (bool more = config->GetFirstGroup(name, index); more; more = config->GetNextGroup(name, index))
        groups.push_back(name);
    for (const wxString& group : groups)
        take_group(config, path + "/" + group, out);
    config->SetPath(path.empty() ? "/" : path);
}

} // namespace

config_snapshot config_snapshot__take(wxConfigBase* config)
{
    config_snapshot snapshot;
    if (!config)
        return snapshot;
    // The walk moves the current path, so the caller's own is put back afterwards.
    const wxString was = config->GetPath();
    take_group(config, "", &snapshot);
    config->SetPath(was.empty() ? "/" : was);
    return snapshot;
}

void config_snapshot__restore(wxConfigBase* config, const config_snapshot& snapshot)
{
    if (!config)
        return;
    config->SetPath("/");
    wxString name;
    long index = 0;
    // Names are collected first and deleted afterwards, since deleting during the enumeration
    // would shift the indexes it counts by.
    std::vector<wxString> groups, entries;
    for (bool more = config->GetFirstGroup(name, index); more; more = config->GetNextGroup(name, index))
        groups.push_back(name);
    index = 0;
    for (bool more = config->GetFirstEntry(name, index); more; more = config->GetNextEntry(name, index))
        entries.push_back(name);
    for (const wxString& group : groups)
        config->DeleteGroup("/" + group);
    for (const wxString& entry : entries)
        config->DeleteEntry("/" + entry);
    // The keys start with a slash, so each write lands in its own group.
    for (const auto& entry : snapshot)
        config->Write(wxString::FromUTF8(entry.first), wxString::FromUTF8(entry.second));
    config->Flush();
}
