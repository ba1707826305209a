#!/usr/bin/env python3
"""hostile_server.py [CERTIFICATE KEY]: world board servers that misbehave, each on a port of its own on 127.0.0.1.

Prints one line "MODE PORT" for each mode, then serves until its standard
input closes or three minutes pass, whichever is first. The modes:
  silent      takes the connection and the request, and never answers
  trickle     answers a header, then one byte of its body a second
  huge        a body over the client's limit, sent as fast as it goes
  wrongtypes  every member of another type than the API's
  controls    a refusal whose message carries terminal control characters
  redirect    sends every request elsewhere (307)
  notjson     a page where JSON belongs
  garbage     bytes that are no HTTP at all
  tls         (with a certificate and its key) a sound board over TLS, under a certificate no one vouches for
"""

import json
import socket
import ssl
import sys
import threading
import time

WRONG_BOARD = {
    "games": [
        {"game": "8"},
        {"game": 8, "runs": "none", "unit": 5, "title": ["x"]},
        {"game": 9, "runs": [{"rank": "1", "result": 7, "name": ["x"], "date": 12}, 5, None, []]},
        {"game": 1e300},
        {"game": -1, "runs": [{}]},
        "game",
    ]
}
WRONG_RUN = {"id": "x", "rank": [1], "game": {}, "result": None}


def answer(status, body, content_type="application/json", extra=""):
    data = body.encode() if isinstance(body, str) else body
    head = (f"HTTP/1.1 {status}\r\nContent-Type: {content_type}\r\nContent-Length: {len(data)}\r\n"
            f"Connection: close\r\n{extra}\r\n")
    return head.encode() + data


def read_request(connection):
    """The request's first line; its header and body are read and left."""
    connection.settimeout(10)
    data = b""
    try:
        while b"\r\n\r\n" not in data and len(data) < 1 << 20:
            chunk = connection.recv(65536)
            if not chunk:
                break
            data += chunk
        head, _, rest = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip() or 0)
        while len(rest) < length:
            chunk = connection.recv(65536)
            if not chunk:
                break
            rest += chunk
    except (OSError, ValueError):
        pass
    return data.split(b"\r\n", 1)[0].decode("latin-1")


def serve(mode, connection, ports, tls):
    if mode == "tls":
        try:
            connection = tls.wrap_socket(connection, server_side=True)
        except (OSError, ssl.SSLError):
            connection.close()  # the client refused the certificate, as it should
            return
    with connection:
        line = read_request(connection)
        posting = line.startswith("POST")
        try:
            if mode == "silent":
                time.sleep(60)
            elif mode == "trickle":
                connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n")
                for _ in range(60):
                    connection.sendall(b" ")
                    time.sleep(1)
            elif mode == "huge":
                size = 9 << 20
                connection.sendall(f"HTTP/1.1 200 OK\r\nContent-Length: {size}\r\n\r\n".encode())
                block = b" " * 65536
                for _ in range(size // len(block)):
                    connection.sendall(block)
            elif mode == "wrongtypes":
                connection.sendall(answer("201 Created" if posting else "200 OK",
                                          json.dumps(WRONG_RUN if posting else WRONG_BOARD)))
            elif mode == "controls":
                message = "\u001b]0;乗っ取り\u0007\u001b[2J悪い\u009b31m答え\r\n"
                connection.sendall(answer("422 Unprocessable Entity",
                                          json.dumps({"error": "x", "message": message}, ensure_ascii=False)))
            elif mode == "redirect":
                where = f"http://127.0.0.1:{ports['wrongtypes']}/api/board"
                connection.sendall(answer("307 Temporary Redirect", "", extra=f"Location: {where}\r\n"))
            elif mode == "notjson":
                connection.sendall(answer("200 OK", "<html><body>board</body></html>", "text/html"))
            elif mode == "tls":
                connection.sendall(answer("200 OK", json.dumps({"games": []})))
            elif mode == "garbage":
                connection.sendall(b"\x00\xff\xfe not http at all \x1b[31m\r\n\r\n" * 20)
        except OSError:
            pass


def listen(mode, ports, ready, tls):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    ports[mode] = server.getsockname()[1]
    ready.release()
    while True:
        connection, _ = server.accept()
        threading.Thread(target=serve, args=(mode, connection, ports, tls), daemon=True).start()


def main():
    modes = ["silent", "trickle", "huge", "wrongtypes", "controls", "redirect", "notjson", "garbage"]
    tls = None
    if len(sys.argv) == 3:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(sys.argv[1], sys.argv[2])
        modes.append("tls")
    ports, ready = {}, threading.Semaphore(0)
    for mode in modes:
        threading.Thread(target=listen, args=(mode, ports, ready, tls), daemon=True).start()
    for _ in modes:
        ready.acquire()
    for mode in modes:
        print(mode, ports[mode], flush=True)
    stop = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), stop.set()), daemon=True).start()
    stop.wait(180)


if __name__ == "__main__":
    main()
