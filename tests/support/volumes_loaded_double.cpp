// Double of the project store's "volume list held" test for programs that
// do not link the store: no local project is ever open. A file of its own
// so that a program linking the real store never pulls it in.
struct session_info;

int volume_zad__volumes_loaded(const session_info*)
{
    return 0;
}
