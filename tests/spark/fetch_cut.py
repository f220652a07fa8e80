#!/usr/bin/python3
"""A link cut while rows are fetched, in both modes, through a relay of its own in front of the shared
server: after the first rows of a result, the relay stops at the next FetchResults and closes
either every connection of the client (a lost link: Spark ends the session of the connection that
opened it, and the session's operations with it) or the fetching connection alone (the session
lives on). The fetch then gives every row once, or fails with the lost connection (08S01), never
with the server's "Invalid OperationHandle" (HY000).
"""
import os
import socket
import threading

from spark_cases import MODES, Failures, connect, error_of

failures = Failures()
ROWS = 100


class Relay:
    """Relays loopback connections to the server. After a statement holding in_marker, the second
    FetchResults request on that connection is not forwarded: the cut closes every connection made
    so far, or only that one."""

    def __init__(self, in_target_port, in_marker, in_isEveryConnection):
        self.m_target = in_target_port
        self.m_marker = in_marker.encode()
        self.m_isEveryConnection = in_isEveryConnection
        self.m_sockets = []
        self.m_isCut = False
        self.m_lock = threading.Lock()
        self.m_listener = socket.socket()
        self.m_listener.bind(("127.0.0.1", 0))
        self.m_listener.listen(16)
        self.port = self.m_listener.getsockname()[1]
        threading.Thread(target=self.accept, daemon=True).start()

    def close(self, in_sockets):
        for s in in_sockets:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    def accept(self):
        while True:
            try:
                client, _ = self.m_listener.accept()
            except OSError:
                return
            server = socket.create_connection(("127.0.0.1", self.m_target))
            with self.m_lock:
                self.m_sockets += [client, server]
            threading.Thread(target=self.requests, args=(client, server), daemon=True).start()
            threading.Thread(target=self.replies, args=(server, client), daemon=True).start()

    def replies(self, in_server, in_client):
        try:
            while True:
                data = in_server.recv(65536)
                if not data:
                    break
                in_client.sendall(data)
        except OSError:
            pass
        self.close((in_server, in_client))

    def requests(self, in_client, in_server):
        # The requests since the marker: SASL frames of plain Thrift messages, so the method names
        # stand in them as sent.
        since_marker = None
        recent = b""
        try:
            while True:
                data = in_client.recv(65536)
                if not data:
                    break
                if since_marker is None:
                    recent = recent[-4096:] + data
                    at = recent.find(self.m_marker)
                    if at >= 0:
                        since_marker = recent[at:]
                else:
                    since_marker += data
                with self.m_lock:
                    if (since_marker is not None) and (since_marker.count(b"FetchResults") >= 2) and not self.m_isCut:
                        self.m_isCut = True
                        self.close(list(self.m_sockets) if self.m_isEveryConnection else (in_client, in_server))
                        return
                in_server.sendall(data)
        except OSError:
            pass
        self.close((in_client, in_server))

    def stop(self):
        self.m_listener.close()
        with self.m_lock:
            self.close(self.m_sockets)


target_port = int(open(os.path.join(os.environ["SPARK_FOLDER"], "port")).read())
# Each cut of every connection ends the session with its socket, which the server's log shows.
sessions_cut = 0
for native in MODES:
    for every in (True, False):
        what = "UseNativeQuery=%d, %s cut" % (native, "every connection" if every else "the fetching connection")
        marker = "gravlin_cut_%d_%d" % (native, every)
        relay = Relay(target_port, marker, every)
        # Rows in blocks of 10, so the cut comes after the first rows and before the last.
        connection = connect(native, "Port=%d;RowsFetchedPerBlock=10" % relay.port)
        rows = []
        outcome = error_of(lambda: rows.extend(
            connection.cursor().execute("SELECT id FROM range(%d) WHERE '%s' <> '' ORDER BY id" % (ROWS, marker)).fetchall()))
        failures.check(relay.m_isCut, "%s: the link was cut" % what)
        sessions_cut += 1 if (every and relay.m_isCut) else 0
        if outcome is None:
            failures.check([r[0] for r in rows] == list(range(ROWS)), "%s: rows %r" % (what, [r[0] for r in rows][:12]))
        else:
            # A lost session's result cannot be resumed: only the lost connection may be reported.
            failures.check(every and outcome[0] == "08S01", "%s: %r" % (what, outcome))
        connection.close()
        relay.stop()

folder = os.path.join(os.environ["SPARK_FOLDER"], "expected-failures")
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, "fetch_cut.sessions"), "w", encoding="utf-8") as f:
    f.write("%d\n" % sessions_cut)
failures.finish("fetch_cut.py")
