#pragma once
// The C tools' socket functions: plain integers in and out, -1 for a failure unless a function
// says otherwise, errno left as the failing call set it. Every function but sock_init ends the
// process with "sock not initialized!" until sock_init has been called once.

namespace Talvo
{
    /// The options of sock_setopt, by code.
    enum SOCK_OPT
    {
        KEEPALIVE = 0,
        NODELAY = 1,
        CORK = 2,
        NOWAIT = 3,
        EXCLOSE = 4,
        RCVSIZE = 5,
        SNDSIZE = 6,
        ERRNO = 7,
        LINGER = 8,
        QUACK = 9,
        REUSEADDR = 10,
        IPV6ONLY = 11,
        MUCAST_LOOP = 12,
        MUCAST_TTL = 13,
        LOOPBACK_FAST_PATH = 14
    };

    /// Counts one more user of the socket functions.
    void sock_init();

    /// A listening TCP socket bound to in_host ("127.0.0.1", "::1" or a name) and in_port, with
    /// close-on-exec, address reuse, IPv6-only off and a backlog of 128; -1 on any failure.
    int sock_bind(const char* in_host, int in_port);

    /// The accepted connection, with TCP no-delay and close-on-exec; -2 when the call would
    /// block, -1 on another failure.
    int sock_accept(int in_socket);

    /// Sets one option (see SOCK_OPT; NOWAIT: non-blocking mode, 0 clears it). 0 on success, -2
    /// when the call would block, -1 on another error; CORK, QUACK and LOOPBACK_FAST_PATH do
    /// nothing and give 0; a code above 14 gives -1 with EINVAL.
    int sock_setopt(int in_socket, int in_option, int in_value);

    /// Waits at most in_waitSeconds (negative: no limit) for the socket to become readable, or
    /// writable with in_forWrite. 1 when ready, 0 on time-out, negative on error.
    int sock_ready(int in_socket, int in_forWrite, int in_waitSeconds);

    /// Waits at most in_waitSeconds (negative: no limit) for one of in_count sockets (entries
    /// below 0 are passed over) to become readable. The index of the first ready one plus 1, 0 on
    /// time-out, negative on error.
    int sock_ready_any(const int* in_sockets, int in_count, int in_waitSeconds);

    /// One receive: the byte count (0 when the peer closed), -2 when it would block, -1 on error.
    int sock_recv(int in_socket, unsigned char* out_buffer, int in_size);

    /// One send that never raises SIGPIPE: the byte count sent, -2 when it would block, -1 on
    /// error.
    int sock_send(int in_socket, const unsigned char* in_data, int in_size);

    /// The socket's local address: its port in host order into out_port, its numeric address
    /// into out_ip (46 bytes) and out_host; each may be null. 0, or -1 on failure.
    int sock_addr(int in_socket, char* out_ip, int* out_port, char* out_host, int in_hostSize);

    /// Closes the socket; -1 is ignored, a failing close only traced.
    void sock_close(int in_socket);
}

using Talvo::sock_accept;
using Talvo::sock_addr;
using Talvo::sock_bind;
using Talvo::sock_close;
using Talvo::sock_init;
using Talvo::sock_ready;
using Talvo::sock_ready_any;
using Talvo::sock_recv;
using Talvo::sock_send;
using Talvo::sock_setopt;
