// The byte-counted writes of the PDF writer: every byte of the document
// passes through here, so the writer's count is the true offset of the
// next byte. A failed or short write puts the writer in error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct pdf_writer;

// Writes all `count` bytes to the descriptor, retrying after interruptions
// and short writes. Returns the bytes written (short only on failure).
size_t pdf_write_all(int file, const void* data, size_t count);

// Writes `count` bytes and adds them to the count. False (writer in error)
// when they were not all written or the writer is already in error.
bool pdf_put(pdf_writer* writer, const void* data, size_t count);

// As pdf_put for a zero-terminated text.
bool pdf_put_text(pdf_writer* writer, const char* text);

// As pdf_put for a printf-style text of at most 511 bytes. Only integer
// and text conversions: reals go through pdf_format_real.
bool pdf_put_format(pdf_writer* writer, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// `value` with four decimals and a point, whatever the locale (as "%.4f"
// does in the C locale).
std::string pdf_format_real(double value);

// The PDF literal string of `text` (null counts as empty), closing blank
// included.
std::string pdf_literal_string(const char* text);

// "/Length <object> 0 R\n", the reference to a stream's length object.
std::string pdf_length_ref(uint32_t object);

// Numbers the next object, records its offset and writes "<n> 0 obj\n".
// Returns the number, or 0 (writer in error) when the table is full or the
// write fails.
uint32_t pdf_begin_object(pdf_writer* writer);
