// The kdserver program: runs the stand-in project server by hand.
#include "tools/server/kdserver.h"

int main(int argc, char** argv)
{
    return 1;
}
