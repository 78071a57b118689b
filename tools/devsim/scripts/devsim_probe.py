#!/usr/bin/env python3
"""Manual check of a running devsim: sends the connect test, the version read
and one idle poll to 127.0.0.1:PORT and prints each reply.

    devsim --listen 127.0.0.1:8899 --log &
    tools/devsim/scripts/devsim_probe.py 8899
"""
import socket
import sys


def frame(command, type_, sub, flag=0, preset=0, data=bytes(8)):
    body = bytes([command, 1, preset, type_, sub, flag, 0, 0, len(data) & 0xFF, len(data) >> 8]) + data
    check = 0
    for b in body:
        check ^= b
    return bytes([0x6B, 0x6B, 0x6B, 0xEE]) + body + bytes([check, 0xAA])


def read_frame(sock):
    data = b""
    while len(data) < 14 or len(data) < 16 + data[12] + 256 * data[13]:
        chunk = sock.recv(4096)
        if not chunk:
            raise RuntimeError("connection closed")
        data += chunk
    return data


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8899
    with socket.create_connection(("127.0.0.1", port), timeout=2) as sock:
        for name, sub in (("connect test", 0xCC), ("version", 0x04), ("status", 0x03)):
            sock.sendall(frame(0xA2, 9, sub))
            reply = read_frame(sock)
            print(f"{name:13} {reply.hex(' ').upper()}")
            if sub == 0x04:
                print(f"{'':13} \"{reply[14:-2].decode('ascii', 'replace')}\"")


if __name__ == "__main__":
    main()
