// The toolkit's busy cursor, for core work that keeps the user waiting.
//
// Declared here so that the core can show it without seeing toolkit
// headers; implemented on the toolkit side (core/wx).
#pragma once

// Shows the busy cursor (calls nest: each begin needs its end).
void bridge_busy_cursor_begin();
// Ends one begin.
void bridge_busy_cursor_end();

// The busy cursor from construction until end() or the end of the scope,
// whichever comes first, so that no return path leaves it on.
class busy_cursor_scope {
public:
    busy_cursor_scope() { bridge_busy_cursor_begin(); }
    ~busy_cursor_scope() { end(); }
    busy_cursor_scope(const busy_cursor_scope&) = delete;
    busy_cursor_scope& operator=(const busy_cursor_scope&) = delete;
    void end()
    {
        if (on_)
            bridge_busy_cursor_end();
        on_ = false;
    }

private:
    bool on_ = true;
};
