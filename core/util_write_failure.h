// Why a file could not be written: the reason a person can act on (no
// permission, a full disk, a name too long, a folder that is a file),
// from what the failed writer left in errno or, when that says nothing
// about the place, from a look at the place itself.
#pragma once

// The errno value that explains why writing the file `path` (`bytes` long,
// 0 when unknown) failed. `error` is the errno the failed writer left: it
// is taken when it names a cause of the place. Otherwise the place is
// looked at: a name of more than 255 bytes, a folder on the way that is a
// file, a folder in which no file can be made, too little free space.
// Creates nothing that stays. 0 when no cause is found.
int util_write_failure(const char* path, int error, long long bytes);

// The text of util_write_failure's result ("" for 0), as strerror gives it.
const char* util_write_failure_text(int code);
