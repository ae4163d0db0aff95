// Double of the project store's volumes-loaded test that the measuring
// engine calls (no local project is loaded), in a file of its own so that a
// program linking the real store never pulls it in.
struct session_info;

int volume_zad__volumes_loaded(const session_info*)
{
    return 0;
}
