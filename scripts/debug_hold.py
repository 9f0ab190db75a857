#!/usr/bin/env python3
"""Listens to the client's debug output (MORVANE_DEBUG_LISTENER) and keeps one writer waiting.

usage: debug_hold.py SOCKET TEXT DIR

Every text the client writes is appended to DIR/debug.log and answered at once, except the first
text containing TEXT written once DIR/arm exists: its writer is kept until DIR/release exists
(DIR/held says it is kept meanwhile), so a script can photograph the client while that thread
stands at a known point. The client waits for an answer at most 10 s, so the hold ends after 9 s
by itself: a script that never releases costs a pause, never a stuck client.
"""
import os
import socket
import struct
import sys
import threading
import time

HOLD_SECONDS = 9.0


def receive(connection, size):
    data = b""
    while len(data) < size:
        chunk = connection.recv(size - len(data))
        if not chunk:
            return None
        data += chunk
    return data


class Listener:
    def __init__(self, path, text, folder):
        self.text = text
        self.folder = folder
        self.lock = threading.Lock()
        self.held = False
        self.log = open(os.path.join(folder, "debug.log"), "a", encoding="utf-8")
        if os.path.exists(path):
            os.unlink(path)
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(path)
        self.server.listen(16)

    def should_hold(self, text):
        with self.lock:
            self.log.write(text)
            self.log.flush()
            if self.held or self.text not in text or not os.path.exists(os.path.join(self.folder, "arm")):
                return False
            self.held = True
            return True

    def hold(self):
        open(os.path.join(self.folder, "held"), "w").close()
        release = os.path.join(self.folder, "release")
        deadline = time.monotonic() + HOLD_SECONDS
        while not os.path.exists(release) and time.monotonic() < deadline:
            time.sleep(0.05)

    def serve(self, connection):
        with connection:
            while True:
                header = receive(connection, 4)
                if header is None:
                    return
                body = receive(connection, struct.unpack("<I", header)[0])
                if body is None:
                    return
                if self.should_hold(body.decode("utf-8", "replace")):
                    self.hold()
                try:
                    connection.sendall(b"\x01")
                except OSError:
                    return

    def run(self):
        while True:
            connection, _ = self.server.accept()
            threading.Thread(target=self.serve, args=(connection,), daemon=True).start()


def main():
    if len(sys.argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    Listener(sys.argv[1], sys.argv[2], sys.argv[3]).run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
