// The program's entry point.
#include "app/kendavor_app.h"

wxIMPLEMENT_APP(KendavorApp);
