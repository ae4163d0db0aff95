// The two compare checksums of a library entry, by which equal entries are
// found: one over tags and formula, one over the formula alone.
#include "ui/library/store/library_db.h"

#include "core/util_sha.h"
#include "core/util_string.h"

#include <cstdint>
#include <cstring>

// Feeds an item's tags and formula to SHA-256 and stores two hex digests in the item, the second
// without the tags so that it stays the same when only the tags differ. Both passes share one
// context, started afresh in between. The order, byte form and lower-casing of the input define
// the checksums: after a change to any of them, new sums no longer match those already stored.
static void feed_text(sha256_context* context, const char* text)
{
    sha256_update(context, text, (int)strlen(text));
}

// Integers and reals are fed as their bytes, little-endian as held.
static void feed_int(sha256_context* context, int32_t value)
{
    unsigned char bytes[4];
    // Shifting gives the low byte first on any machine: 258 is fed as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[i] = (unsigned char)((uint32_t)value >> (8 * i));
    sha256_update(context, bytes, 4);
}

static void feed_real(sha256_context* context, double value)
{
    uint64_t bits;
    // Takes the bit pattern without rounding, so reals must agree to the last bit; 1.0 is fed as
    // six 00 bytes, then F0 3F.
    memcpy(&bits, &value, sizeof bits);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = (unsigned char)(bits >> (8 * i));
    sha256_update(context, bytes, 8);
}

static void feed_tag(sha256_context* context, const char* tag)
{
    // A copy, because lower-casing works in place and the caller's tag must keep its case.
    char cut[LIBRARY_TAG_SIZE];
    util_strncpy(cut, tag ? tag : "", sizeof cut);
    util_to_lower(cut);
    feed_text(context, cut);
}

static void feed_formula(sha256_context* context, const measure_item* item)
{
    feed_text(context, item->raw_units);
    feed_text(context, item->raw_what);
    feed_real(context, item->mult_1);
    feed_text(context, item->mult_var_1);
    feed_real(context, item->mult_2);
    feed_text(context, item->mult_var_2);
    feed_real(context, item->divisor_1);
    feed_text(context, item->divisor_var_1);
    feed_real(context, item->divisor_2);
    feed_text(context, item->divisor_var_2);
    feed_real(context, item->addend);
    feed_text(context, item->addend_var);
    feed_int(context, (int32_t)item->precision);
    feed_int(context, (int32_t)item->round_up);
    feed_text(context, item->item_num);
    feed_text(context, item->description);
    feed_text(context, item->units);
    feed_real(context, item->line_width);
    feed_text(context, item->line_width_var);
    // Without a color, r, g and b are not fed, so values left in them cannot make equal entries
    // differ.
    if (item->has_color) {
        feed_int(context, item->r);
        feed_int(context, item->g);
        feed_int(context, item->b);
    }
    feed_int(context, item->symbol_id);
}

void library_db__compute_cksums(measure_item* item, const char* tag_1, const char* tag_2,
                                const char* tag_3)
{
    if (!item)
        return;
    sha256_context* context = sha256_create();
    if (!context)
        return;
    feed_tag(context, tag_1);
    feed_tag(context, tag_2);
    feed_tag(context, tag_3);
    feed_formula(context, item);
    util_strncpy(item->cmp_cksum2, sha256_final_hex(context), LIBRARY_CKSUM_SIZE);
    // Drops the tags of the first pass; the first digest has to be copied out before this.
    sha256_init(context);
    feed_formula(context, item);
    util_strncpy(item->alias_cmp_cksum2, sha256_final_hex(context), LIBRARY_CKSUM_SIZE);
    sha256_destroy(context);
}

int library_db__set_cksums(measure_item* item, const char* tag_1, const char* tag_2,
                           const char* tag_3)
{
    if (!item || !tag_1 || !tag_2 || !tag_3)
        return 0;
    library_db__compute_cksums(item, tag_1, tag_2, tag_3);
    return 1;
}
