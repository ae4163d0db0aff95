// The crypto library on demand. qpdf is linked into the converter from its
// static archive, and its only calls into the crypto library are these
// ten; the library and the eight it pulls in are loaded at the first of
// them (an encrypted file, or a split page's new file identifier), not at
// every start, where their mapping and relocation cost more than a small
// page's rendering. A library that cannot be loaded fails each call with
// the library's own error code, and qpdf reports the failure as it reports
// any crypto error.
#include <dlfcn.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>

#define ON_DEMAND extern "C" __attribute__((visibility("hidden")))

namespace {
const char* const CRYPTO_LIBRARY = "libgnutls.so.30";

void* crypto_library()
{
    static void* const handle = dlopen(CRYPTO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The library's own `name`, of the type of `ours` (the function standing in
// for it), or null when the library or the name is missing.
template <typename F>
F real(F, const char* name)
{
    void* library = crypto_library();
    return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
}

#define REAL(name) \
    static const auto real_##name = real(&name, #name)
}  // namespace

ON_DEMAND int gnutls_cipher_init(gnutls_cipher_hd_t* handle, gnutls_cipher_algorithm_t cipher,
                                 const gnutls_datum_t* key, const gnutls_datum_t* iv)
{
    REAL(gnutls_cipher_init);
    return real_gnutls_cipher_init ? real_gnutls_cipher_init(handle, cipher, key, iv)
                                   : GNUTLS_E_CRYPTO_INIT_FAILED;
}

ON_DEMAND int gnutls_cipher_encrypt2(gnutls_cipher_hd_t handle, const void* text, size_t text_len,
                                     void* cipher_text, size_t cipher_text_len)
{
    REAL(gnutls_cipher_encrypt2);
    return real_gnutls_cipher_encrypt2
               ? real_gnutls_cipher_encrypt2(handle, text, text_len, cipher_text, cipher_text_len)
               : GNUTLS_E_CRYPTO_INIT_FAILED;
}

ON_DEMAND int gnutls_cipher_decrypt2(gnutls_cipher_hd_t handle, const void* cipher_text,
                                     size_t cipher_text_len, void* text, size_t text_len)
{
    REAL(gnutls_cipher_decrypt2);
    return real_gnutls_cipher_decrypt2
               ? real_gnutls_cipher_decrypt2(handle, cipher_text, cipher_text_len, text, text_len)
               : GNUTLS_E_CRYPTO_INIT_FAILED;
}

ON_DEMAND void gnutls_cipher_deinit(gnutls_cipher_hd_t handle)
{
    REAL(gnutls_cipher_deinit);
    if (real_gnutls_cipher_deinit)
        real_gnutls_cipher_deinit(handle);
}

ON_DEMAND size_t gnutls_cipher_get_key_size(gnutls_cipher_algorithm_t algorithm)
{
    REAL(gnutls_cipher_get_key_size);
    return real_gnutls_cipher_get_key_size ? real_gnutls_cipher_get_key_size(algorithm) : 0;
}

ON_DEMAND int gnutls_hash_init(gnutls_hash_hd_t* dig, gnutls_digest_algorithm_t algorithm)
{
    REAL(gnutls_hash_init);
    return real_gnutls_hash_init ? real_gnutls_hash_init(dig, algorithm)
                                 : GNUTLS_E_CRYPTO_INIT_FAILED;
}

ON_DEMAND int gnutls_hash(gnutls_hash_hd_t handle, const void* text, size_t text_len)
{
    REAL(gnutls_hash);
    return real_gnutls_hash ? real_gnutls_hash(handle, text, text_len)
                            : GNUTLS_E_CRYPTO_INIT_FAILED;
}

ON_DEMAND void gnutls_hash_deinit(gnutls_hash_hd_t handle, void* digest)
{
    REAL(gnutls_hash_deinit);
    if (real_gnutls_hash_deinit)
        real_gnutls_hash_deinit(handle, digest);
}

ON_DEMAND int gnutls_rnd(gnutls_rnd_level_t level, void* data, size_t len)
{
    REAL(gnutls_rnd);
    return real_gnutls_rnd ? real_gnutls_rnd(level, data, len) : GNUTLS_E_CRYPTO_INIT_FAILED;
}

ON_DEMAND const char* gnutls_strerror(int error)
{
    REAL(gnutls_strerror);
    return real_gnutls_strerror ? real_gnutls_strerror(error)
                                : "the crypto library libgnutls.so.30 cannot be loaded";
}
