#!/usr/bin/env python3
"""The bank directory's download tests talk to this server on the loopback address only.

Usage: httpserver.py FILE [CERT KEY]. Binds 127.0.0.1 on a free port, prints the port on one line and serves
until stopped; with a certificate and its key, a second server speaks HTTPS on another port, printed after the
first on the same line, and serves the same paths and /to-http, a 302 to the plain server's /directory.zip.
Paths:
  /directory.zip   FILE
  /redirect        302 to /directory.zip
  /missing         404
  /cut             FILE's Content-Length, half of it, then the connection closed
  /slow            a kilobyte every 50 ms of the 10 MB it declares
  /silent          the headers, then nothing
  /huge            a Content-Length of 100 MB
  /endless         zeros without a Content-Length, until the client goes
"""

import http.server
import socketserver
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    body = b""
    plain_port = 0

    def log_message(self, format, *args):
        pass

    def head(self, status, length=None, close=False):
        self.send_response(status)
        self.send_header("Content-Type", "application/zip")
        if length is not None:
            self.send_header("Content-Length", str(length))
        if close or length is None:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()

    def do_GET(self):
        try:
            self.route()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def route(self):
        body = Handler.body
        if self.path == "/directory.zip":
            self.head(200, len(body))
            self.wfile.write(body)
        elif self.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "/directory.zip")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path == "/to-http":
            self.send_response(302)
            self.send_header("Location", f"http://127.0.0.1:{Handler.plain_port}/directory.zip")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path == "/missing":
            text = b"not here"
            self.send_response(404)
            self.send_header("Content-Length", str(len(text)))
            self.end_headers()
            self.wfile.write(text)
        elif self.path == "/cut":
            self.head(200, len(body), close=True)
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
        elif self.path == "/slow":
            self.head(200, 10 * 1024 * 1024, close=True)
            while True:
                self.wfile.write(b"\0" * 1024)
                self.wfile.flush()
                time.sleep(0.05)
        elif self.path == "/silent":
            self.head(200, len(body), close=True)
            self.wfile.flush()
            time.sleep(30)
        elif self.path == "/huge":
            self.head(200, 100 * 1024 * 1024, close=True)
            piece = b"\0" * (1024 * 1024)
            for _ in range(100):
                self.wfile.write(piece)
        elif self.path == "/endless":
            self.head(200, None)
            piece = b"\0" * (1024 * 1024)
            while True:
                self.wfile.write(piece)
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    with open(sys.argv[1], "rb") as file:
        Handler.body = file.read()
    server = Server(("127.0.0.1", 0), Handler)
    Handler.plain_port = server.server_address[1]
    ports = [str(Handler.plain_port)]
    if len(sys.argv) > 3:
        secure = Server(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        secure.socket = context.wrap_socket(secure.socket, server_side=True)
        ports.append(str(secure.server_address[1]))
        threading.Thread(target=secure.serve_forever, daemon=True).start()
    print(" ".join(ports), flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
