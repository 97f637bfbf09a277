"""wsclient.py: a small blocking WebSocket client (RFC 6455) for the play socket, loopback only."""
import base64
import os
import socket
import struct

TEXT, BINARY, CLOSE, PING, PONG = 1, 2, 8, 9, 10


class Closed(Exception):
    """The connection ended (a close frame, or cut)."""


class Idle(Exception):
    """Nothing came within the socket's time-out; the connection is as it was."""


class WebSocket:
    def __init__(self, host, port, path="/play", timeout=5):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buffer = b""
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        while b"\r\n\r\n" not in self.buffer:
            self._fill()
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        if not head.startswith(b"HTTP/1.1 101"):
            raise Closed(head.split(b"\r\n", 1)[0].decode(errors="replace"))

    def _fill(self):
        try:
            chunk = self.sock.recv(65536)
        except socket.timeout as error:
            raise Idle() from error
        except OSError as error:
            raise Closed(str(error)) from error
        if not chunk:
            raise Closed("cut")
        self.buffer += chunk

    def send(self, data, opcode=None):
        if isinstance(data, str):
            data, opcode = data.encode(), opcode or TEXT
        opcode = opcode or BINARY
        mask = os.urandom(4)
        n = len(data)
        head = bytes([0x80 | opcode])
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        body = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
        try:
            self.sock.sendall(head + mask + body)
        except OSError as error:
            raise Closed(str(error)) from error

    def _frame(self):
        """(opcode, payload) of the first whole frame in the buffer, taken out of it, or None."""
        b = self.buffer
        if len(b) < 2:
            return None
        opcode, n, at = b[0] & 0x0F, b[1] & 0x7F, 2
        if n == 126:
            if len(b) < 4:
                return None
            n, at = struct.unpack(">H", b[2:4])[0], 4
        elif n == 127:
            if len(b) < 10:
                return None
            n, at = struct.unpack(">Q", b[2:10])[0], 10
        if len(b) < at + n:
            return None
        self.buffer = b[at + n:]
        return opcode, b[at:at + n]

    def receive(self):
        """The next text (str) or binary (bytes) message; answers pings; raises Closed, or Idle
        when the socket's time-out passes first (a frame half read stays for the next call)."""
        while True:
            frame = self._frame()
            if frame is None:
                self._fill()
                continue
            opcode, payload = frame
            if opcode == PING:
                self.send(payload, PONG)
            elif opcode == CLOSE:
                code = struct.unpack(">H", payload[:2])[0] if len(payload) >= 2 else 0
                raise Closed(f"closed {code}")
            elif opcode == TEXT:
                return payload.decode()
            elif opcode == BINARY:
                return payload

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass
