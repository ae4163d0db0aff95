// Typing into the text box: the keys, the caret and pasting.
#include "ui/annot/store/annot_textbox.h"

#include "core/bridge_timer.h"
#include "core/records/session_info.h"
#include "core/records/vector.h"
#include "core/records/volume_records.h"
#include "core/records/view.h"
#include "core/util_clipboard.h"
#include "ui/annot/store/annot_draw.h"
#include "ui/annot/store/annot_kinds.h"

#include <cstdlib>
#include <cstring>

namespace {

enum { KEY_BACK = 8, KEY_ENTER = 13, KEY_CTRL_V = 22, KEY_DELETE = 127, KEY_LEFT = 314, KEY_UP = 315,
       KEY_RIGHT = 316, KEY_DOWN = 317, KEY_INSERT = 322 };

bool is_mark(char c)
{
    return c == '\v';
}

bool is_line_end(char c)
{
    return c == '\n' || c == '\t' || c == '\v';
}

bool continuation(char c)
{
    return ((unsigned char)c & 0xC0) == 0x80;
}

int count_marks(const char* text, int end)
{
    int n = 0;
    for (int i = 0; i < end && text[i]; i++)
        if (is_mark(text[i])) n++;
    return n;
}

// The text position of the caret: the first position with `caret` bytes
// that are not marks before it (so a caret may sit just before a mark).
int caret_position(const char* text, int len, int caret)
{
    int seen = 0, i = 0;
    while (i < len && seen < caret) {
        if (!is_mark(text[i])) seen++;
        i++;
    }
    return seen == caret ? i : -1;
}

void set_caret(annot& a, int position)
{
    a.caret = position - count_marks(a.text, position);
}

// The start of the character before position p, or p at the start.
int previous_char(const char* text, int p)
{
    int q = p;
    while (q > 0) {
        q--;
        if (!continuation(text[q])) break;
    }
    return q;
}

// The end of the character at position p.
int next_char(const char* text, int len, int p)
{
    int q = p + 1;
    while (q < len && continuation(text[q])) q++;
    return q > len ? len : q;
}

void remove_bytes(char* text, int len, int from, int to)
{
    memmove(text + from, text + to, (size_t)(len - to + 1));
}

int line_start(const char* text, int p)
{
    while (p > 0 && !is_line_end(text[p - 1])) p--;
    return p;
}

int line_end(const char* text, int len, int p)
{
    while (p < len && !is_line_end(text[p])) p++;
    return p;
}

// Characters (not bytes) from `from` to `to`.
int chars_between(const char* text, int from, int to)
{
    int n = 0;
    for (int i = from; i < to; i++)
        if (!continuation(text[i])) n++;
    return n;
}

// The position `column` characters into the line [start, end), or its end.
int column_position(const char* text, int start, int end, int column)
{
    int p = start;
    while (p < end && column > 0) {
        p = next_char(text, end, p);
        column--;
    }
    return p;
}

// Gives the text a typing buffer of ANNOT_TEXT_CAPACITY bytes. False when
// there is no memory.
bool typing_buffer(annot& a)
{
    if (a.text && a.text_capacity > 0) return true;
    char* buffer = (char*)calloc(ANNOT_TEXT_CAPACITY, 1);
    if (!buffer) return false;
    if (a.text) {
        strncpy(buffer, a.text, ANNOT_TEXT_CAPACITY - 1);
        free(a.text);
    }
    a.text = buffer;
    a.text_capacity = ANNOT_TEXT_CAPACITY;
    return true;
}

// Inserts n bytes at p; false when the text would fill its buffer.
bool insert(annot& a, int len, int p, const char* bytes, int n)
{
    if (n <= 0 || len + n + 1 > a.text_capacity) return false;
    memmove(a.text + p + n, a.text + p, (size_t)(len - p + 1));
    memcpy(a.text + p, bytes, (size_t)n);
    return true;
}

// One key on the text; false when it was ignored or refused.
bool edit(session_info* s, frame_info* f, view* w, vector* v, int key, int modifiers)
{
    annot& a = v->annot;
    if (a.text) {
        if (!typing_buffer(a)) return false;
    } else {
        if (a.caret != 0) return false;
        if (!typing_buffer(a)) return false;
    }
    const int len = (int)strlen(a.text);
    // The layout may have added or removed marks since the last key: count
    // them afresh and keep the caret inside the text.
    a.soft_break_count = count_marks(a.text, len);
    const int chars = len - a.soft_break_count;
    if (a.caret < 0) return false;
    if (a.caret > chars) a.caret = chars;
    const int p = caret_position(a.text, len, a.caret);
    if (p < 0) return false;
    if (((modifiers & 2) && key == KEY_CTRL_V) || ((modifiers & 4) && key == KEY_INSERT)) {
        char* pasted = nullptr;
        if (!util_wx_clipboard_get_c(&pasted) || !pasted) return false;
        const int n = vector_annot__clean_pasted(pasted);
        const bool ok = insert(a, len, p, pasted, n);
        free(pasted);
        if (!ok) return false;
        a.caret += n;
        if (w) vector_annot__regen(s, f, w, false);
        return true;
    }
    if ((key >= 32 && key <= 126) || key == KEY_ENTER) {
        const char c = key == KEY_ENTER ? '\n' : (char)key;
        if (!insert(a, len, p, &c, 1)) return false;
        a.caret++;
        return true;
    }
    switch (key) {
    case KEY_BACK: {
        if (a.caret == 0 || p == 0) return false;
        const int q = previous_char(a.text, p);
        remove_bytes(a.text, len, q, p);
        set_caret(a, q);
        return true;
    }
    case KEY_DELETE: {
        if (p >= len) return false;
        int at = p;
        // A mark stays: the character after it goes. A mark at the very end
        // has nothing after it.
        if (is_mark(a.text[at])) at++;
        if (at >= len) return false;
        remove_bytes(a.text, len, at, next_char(a.text, len, at));
        return true;
    }
    case KEY_LEFT:
        if (a.caret == 0 || p == 0) return false;
        set_caret(a, previous_char(a.text, p));
        return true;
    case KEY_RIGHT: {
        if (p >= len) return false;
        int q = p;
        while (q < len && is_mark(a.text[q])) q++;
        if (q >= len) return false;
        set_caret(a, next_char(a.text, len, q));
        return true;
    }
    case KEY_UP: {
        if (a.caret == 0 || len == 0) return false;
        const int start = line_start(a.text, p);
        if (start == 0) return false;
        const int column = chars_between(a.text, start, p);
        const int prev_start = line_start(a.text, start - 1);
        set_caret(a, column_position(a.text, prev_start, start - 1, column));
        return true;
    }
    case KEY_DOWN: {
        if (len == 0) return false;
        const int end = line_end(a.text, len, p);
        if (end >= len) return false;
        const int column = chars_between(a.text, line_start(a.text, p), p);
        const int next_start = end + 1;
        set_caret(a, column_position(a.text, next_start, line_end(a.text, len, next_start), column));
        return true;
    }
    default: return false;
    }
}

} // namespace

int vector_annot__clean_pasted(char* text)
{
    if (!text) return 0;
    int out = 0;
    for (int i = 0; text[i]; i++) {
        const unsigned char c = (unsigned char)text[i];
        if (c == '\r') {
            if (text[i + 1] != '\n') text[out++] = '\n';
        } else if (c == '\t') {
            text[out++] = ' ';
        } else if (c == '\n' || c >= 32) {
            if (c != 127) text[out++] = (char)c;
        }
    }
    text[out] = 0;
    return out;
}

void vector_annot__start_typing(session_info* s, frame_info* f, view* w, vector* v)
{
    if (!v) return;
    annot& a = v->annot;
    v->textbox_active = 1;
    v->caret_shown = 1;
    if (f) timer_start_continuous(f->timer_caret, 500);
    const int len = a.text ? (int)strlen(a.text) : 0;
    a.soft_break_count = a.text ? count_marks(a.text, len) : 0;
    a.caret = len - a.soft_break_count;
    vector_annot__regen(s, f, w, false);
}

void vector_annot__key_char(session_info* s, frame_info* f, view* w, vector* v, int key_code,
                            int modifiers)
{
    if (!v || !annot_store(v) || !v->textbox_active) return;
    if (!edit(s, f, w, v, key_code, modifiers)) return;
    annot& a = v->annot;
    a.soft_break_count = count_marks(a.text, (int)strlen(a.text));
    v->caret_shown = 1;
    if (f) timer_start_continuous(f->timer_caret, 500);
    if (a.type == ANNOT_TEXTBOX) vector_annot__draw_textbox(s, f, w, v, true);
}
