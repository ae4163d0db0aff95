// Double of the changed-measurements mark that the measuring engine calls
// and the project store defines (records nothing), in a file of its own so
// that a program linking the real store never pulls it in.
struct session_info;

int volume_aux__mark_meas_changed(session_info*, int, int)
{
    return 0;
}
