// Reading flat tag replies of the project server: a plain sequence of
// elements "<tag>value</tag>", with optional white space before each, no
// attributes, no nesting, no "<" inside a value and no entity decoding.
// Every server verb reads its reply with this.
#pragma once

// Reads the next element of `reply` (of `length` bytes) from *position into
// `tag` and `value` (both emptied first). Returns 1 and moves the position
// past the closing tag; 0 at the end of the reply, or when the text is not a
// well-formed element whose tag and value fit their buffers (the position
// is then wherever reading stopped, and callers give up on the reply).
int util_next_tag_value(const char* reply, int* position, int length, char* tag, int tag_size,
                        char* value, int value_size);
