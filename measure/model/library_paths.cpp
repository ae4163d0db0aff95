// File names of the item library in the server-cache folder.
#include "measure/model/library_paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// folder + the name pattern filled with the id; null for id <= 0.
static char* path_of(const char* pattern, int id, const char* folder)
{
    if (id <= 0 || !folder)
        return nullptr;
    char name[64];
    snprintf(name, sizeof name, pattern, id);
    size_t size = strlen(folder) + strlen(name) + 1;
    char* path = (char*)malloc(size);
    if (path)
        snprintf(path, size, "%s%s", folder, name);
    return path;
}

char* get_user_library_path(int user_id, const char* folder)
{
    return path_of("user_%d_library.txt", user_id, folder);
}

char* get_account_labor_path(int account_id, const char* folder)
{
    return path_of("account_%d_labor.txt", account_id, folder);
}

char* get_account_hides_path(int account_id, const char* folder)
{
    return path_of("account_%d_hides.txt", account_id, folder);
}

char* get_account_lib_subst_path(int account_id, const char* folder)
{
    return path_of("account_%d_lib_subst.txt", account_id, folder);
}
