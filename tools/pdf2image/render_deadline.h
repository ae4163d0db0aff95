// The time bound of a page render. poppler cannot be interrupted inside a
// drawing operator, and a tiny hostile file can ask it to decode an image of
// trillions of pixels; so a watchdog thread ends the converter when one
// render (the colour test or the page image) runs past the bound: it
// removes the temporary files of the outputs being written, writes its one
// line and exits with PDF2IMAGE_BAD_PAGE. The caller's earlier outputs stay.
//
// The bound is the environment setting PDF2IMAGE_RENDER_SECONDS (whole
// seconds, at least 1), else RENDER_SECONDS_DEFAULT.
#pragma once

enum { RENDER_SECONDS_DEFAULT = 120 };

// The bound in seconds, from the setting or the default.
int render_deadline_seconds();

// Arms the bound for rendering page `page_number` (from 1, for the message).
// Every begin is followed by render_deadline_end on the same thread.
void render_deadline_begin(int page_number);

// Disarms the bound.
void render_deadline_end();

// The bound armed for the life of a scope, also when poppler throws.
struct render_deadline_scope {
    explicit render_deadline_scope(int page_number) { render_deadline_begin(page_number); }
    ~render_deadline_scope() { render_deadline_end(); }
    render_deadline_scope(const render_deadline_scope&) = delete;
    render_deadline_scope& operator=(const render_deadline_scope&) = delete;
};
