// The checksum that identifies a symbol's drawing: SHA-256 over its area
// count, name and outline table, laid out byte for byte whatever the
// compiler does with the record in memory.
#include "imaging/symbol_text.h"

#include "core/util_sha.h"

#include <cstdint>
#include <cstring>

namespace {

enum { AREA_BYTES = 4 + 4 + VS_SYMBOL_AREA_POINTS * 8 }; // 328

void put_le32(unsigned char* at, int32_t value)
{
    uint32_t v = (uint32_t)value;
    at[0] = (unsigned char)(v & 0xff);
    at[1] = (unsigned char)((v >> 8) & 0xff);
    at[2] = (unsigned char)((v >> 16) & 0xff);
    at[3] = (unsigned char)((v >> 24) & 0xff);
}

// One outline: T flag, W flag, two zero bytes, the point count and 40
// points (x then y), all integers little-endian.
void lay_out_area(const symbol_area* area, unsigned char* out)
{
    memset(out, 0, AREA_BYTES);
    out[0] = area->t_flag;
    out[1] = area->w_flag;
    put_le32(out + 4, area->point_count);
    for (int i = 0; i < VS_SYMBOL_AREA_POINTS; i++) {
        put_le32(out + 8 + i * 8, area->points[i].x);
        put_le32(out + 12 + i * 8, area->points[i].y);
    }
}

} // namespace

int symbol__compute_checksum(symbol_def* symbol)
{
    if (!symbol)
        return 0;
    sha256_context* context = sha256_create();
    if (!context) {
        symbol->checksum[0] = 0;
        return 0;
    }
    unsigned char count[4];
    put_le32(count, symbol->area_count);
    sha256_update(context, count, 4);
    sha256_update(context, symbol->name, (int)strnlen(symbol->name, VS_NAME_SIZE));
    for (int a = 0; a < VS_SYMBOL_AREAS; a++) {
        unsigned char area[AREA_BYTES];
        lay_out_area(&symbol->areas[a], area);
        sha256_update(context, area, AREA_BYTES);
    }
    const char* hex = sha256_final_hex(context);
    memcpy(symbol->checksum, hex, VS_CKSUM_SIZE - 1);
    symbol->checksum[VS_CKSUM_SIZE - 1] = 0;
    sha256_destroy(context);
    return 1;
}
