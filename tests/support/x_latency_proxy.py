#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A slow link to an X server: forwards TCP connections on a free display
port (localhost:N, port 6000 + N) to a local X server's socket, holding every
piece of data for DELAY_MS in each direction, in order.

    x_latency_proxy.py SERVER_DISPLAY DELAY_MS [WAITS_FILE]

SERVER_DISPLAY is the local server's display (":5" or "5"); its Unix socket
/tmp/.X11-unix/X5 is used, so the server needs no TCP listener. Once it
listens, the proxy prints its own display name ("localhost:N") on a line of
its own and flushes it; it runs until it is killed. A round trip through it
takes 2 x DELAY_MS more than one to the server itself.

With WAITS_FILE it also counts, for each connection in the order they were
made, the turns of the conversation: how many times the server's data came
after the client's (a client that waits for a reply, or for an event it
asked for, costs one each time; requests sent one after another without
waiting cost none). On SIGTERM it writes one line per connection,
"N WAITS", and ends.
"""
import asyncio
import os
import signal
import socket
import sys

# Per connection, in the order made: [turns counted, last side that spoke].
conversations = []


async def pump(reader, writer, delay, speaker=None):
    # The reader stamps each piece with its time of sending; the writer sends
    # it once it is due. Order is kept, and a burst costs one delay, not one
    # per piece, as on a link with latency and plenty of bandwidth.
    loop = asyncio.get_running_loop()
    queue = asyncio.Queue()

    async def read():
        try:
            while True:
                data = await reader.read(1 << 16)
                if speaker is not None and data:
                    conversation, side = speaker
                    if side == "server" and conversation[1] == "client":
                        conversation[0] += 1
                    conversation[1] = side
                queue.put_nowait((loop.time() + delay, data))
                if not data:
                    return
        except (ConnectionError, OSError):
            queue.put_nowait((loop.time(), b""))

    async def write():
        try:
            while True:
                due, data = await queue.get()
                wait = due - loop.time()
                if wait > 0:
                    await asyncio.sleep(wait)
                if not data:
                    break
                writer.write(data)
                await writer.drain()
        except (ConnectionError, OSError):
            pass
        finally:
            writer.close()

    await asyncio.gather(read(), write())


async def main():
    if len(sys.argv) not in (3, 4):
        sys.stderr.write("usage: x_latency_proxy.py SERVER_DISPLAY DELAY_MS [WAITS_FILE]\n")
        return 2
    waits_file = sys.argv[3] if len(sys.argv) == 4 else None
    if waits_file is not None:
        stop = asyncio.get_running_loop().create_future()
        asyncio.get_running_loop().add_signal_handler(signal.SIGTERM, stop.set_result, None)
    number = sys.argv[1].split(":")[-1].split(".")[0]
    path = f"/tmp/.X11-unix/X{number}"
    delay = float(sys.argv[2]) / 1000.0

    async def serve(client_reader, client_writer):
        sock = client_writer.get_extra_info("socket")
        if sock is not None:
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        try:
            server_reader, server_writer = await asyncio.open_unix_connection(path)
        except OSError:
            client_writer.close()
            return
        conversation = [0, None]
        conversations.append(conversation)
        counted = waits_file is not None
        await asyncio.gather(
            pump(client_reader, server_writer, delay, (conversation, "client") if counted else None),
            pump(server_reader, client_writer, delay, (conversation, "server") if counted else None),
        )

    for display in range(50, 200):
        try:
            server = await asyncio.start_server(serve, "127.0.0.1", 6000 + display)
        except OSError:
            continue
        print(f"localhost:{display}", flush=True)
        async with server:
            if waits_file is None:
                await server.serve_forever()
            await stop
            with open(waits_file, "w") as out:
                for number, (waits, _) in enumerate(conversations):
                    out.write(f"{number} {waits}\n")
            # Ends at once: the connections still open go with the process.
            os._exit(0)
    sys.stderr.write("x_latency_proxy.py: no free display port between 6050 and 6199\n")
    return 1


if __name__ == "__main__":
    sys.exit(asyncio.run(main()))
