// A loopback port where no server listens, held so that none can start
// there until the test lets it go.
//
// A port that is merely free while a "server down" test runs is not
// enough: other test programs on the machine (this very test among them,
// run in parallel) start stand-in servers with the same account, and one
// that takes the port while it is down answers the upload thread in place
// of the refusal the test means, which then removes or sends the entry. The
// port is held by a socket bound without SO_REUSEADDR that never listens: a
// connection to it is refused, exactly as with no server, and no other
// socket can be bound to it meanwhile. It lies below the kernel's ephemeral
// range, so that no outgoing connection takes it in the moment between
// release() and the test's own server binding it.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

class refused_port {
public:
    // Holds a random free port from 20,000 to 31,999; port() is 0 when
    // none could be had.
    refused_port()
    {
        std::mt19937 pick(std::random_device{}());
        for (int tries = 0; tries < 50 && fd < 0; tries++)
            hold(20000 + (int)(pick() % 12000));
    }
    refused_port(const refused_port&) = delete;
    refused_port& operator=(const refused_port&) = delete;
    ~refused_port() { release(); }

    int port() const { return number; }

    // Lets the port go, for the test's own server to take it at once.
    void release()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

private:
    void hold(int candidate)
    {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons((uint16_t)candidate);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(s, (sockaddr*)&address, sizeof address) != 0) {
            close(s);
            return;
        }
        fd = s;
        number = candidate;
    }

    int fd = -1;
    int number = 0;
};
