"""SQLite draws the salts of a -wal and the checksum nonce of a rollback journal
from the system's random source. These functions rewrite them from the seed's
random.Random, recomputing every checksum the way SQLite does, so the same
options always give the same bytes and the files stay as valid as they were:
frames that passed the checksum chain still pass it, and stale frames keep
their own chain between neighbours."""

import struct

MASK = 0xFFFFFFFF
WAL_HEADER = 32
WAL_FRAME_HEADER = 24
WAL_MAGIC = (0x377F0682, 0x377F0683)  # low bit: checksums in big-endian words


def _wal_checksum(order, data, s0, s1):
    # WAL checksum: Fibonacci-weighted sums over pairs of 32-bit words.
    words = struct.unpack("%s%dI" % (order, len(data) // 4), data)
    for i in range(0, len(words), 2):
        s0 = (s0 + words[i] + s1) & MASK
        s1 = (s1 + words[i + 1] + s0) & MASK
    return s0, s1


def stabilize_wal(path, rng):
    with open(path, "rb") as f:
        wal = bytearray(f.read())
    if len(wal) < WAL_HEADER:
        return
    magic, _, page_size, _, salt1, salt2, _, _ = struct.unpack(">8I", wal[:WAL_HEADER])
    if magic not in WAL_MAGIC or page_size < 512 or page_size & (page_size - 1):
        return
    order = ">" if magic & 1 else "<"
    frame_size = WAL_FRAME_HEADER + page_size
    frames = (len(wal) - WAL_HEADER) // frame_size

    # Salt-1 counts checkpoints, so each older generation keeps its distance to the current one.
    base = rng.getrandbits(32)
    pairs = {}

    def mapped(pair):
        if pair not in pairs:
            pairs[pair] = ((base - ((salt1 - pair[0]) & MASK)) & MASK, rng.getrandbits(32))
        return pairs[pair]

    current = mapped((salt1, salt2))
    old_chain = _wal_checksum(order, bytes(wal[:24]), 0, 0)
    struct.pack_into(">II", wal, 16, *current)
    new_chain = _wal_checksum(order, bytes(wal[:24]), 0, 0)
    struct.pack_into(">II", wal, 24, *new_chain)

    in_current = True
    previous_pair = None
    for i in range(frames):
        at = WAL_HEADER + i * frame_size
        pair = struct.unpack(">II", wal[at + 8:at + 16])
        stored = struct.unpack(">II", wal[at + 16:at + 24])
        body = bytes(wal[at:at + 8]) + bytes(wal[at + WAL_FRAME_HEADER:at + frame_size])
        chained = _wal_checksum(order, body, *old_chain) == stored
        # The valid log: frames of the header's salts whose chain holds from the header on.
        in_current = in_current and pair == (salt1, salt2) and chained
        if not in_current and not (pair == previous_pair and chained):
            # A stale run starts here: its chain began in frames since overwritten.
            new_chain = mapped(pair)
        new_chain = _wal_checksum(order, body, *new_chain)
        struct.pack_into(">II", wal, at + 8, *mapped(pair))
        struct.pack_into(">II", wal, at + 16, *new_chain)
        old_chain = stored
        previous_pair = pair
    tail = WAL_HEADER + frames * frame_size
    if len(wal) - tail >= WAL_FRAME_HEADER:
        # A frame cut short by journal_size_limit: its checksum cannot hold either way.
        pair = mapped(struct.unpack(">II", wal[tail + 8:tail + 16]))
        struct.pack_into(">IIII", wal, tail + 8, *(pair + pair))
    with open(path, "wb") as f:
        f.write(wal)


def _journal_sum(page, page_size):
    # pager_cksum: the nonce plus every 200th byte from the end of the page.
    total, i = 0, page_size - 200
    while i > 0:
        total += page[i]
        i -= 200
    return total


def stabilize_journal(path, page_size, page_count, rng):
    """A PERSIST journal after its commit: a zeroed header sector, then records of
    (page number, page image, checksum), the tail left from earlier, longer
    transactions. Each record's checksum is rewritten with a nonce from `rng`."""
    with open(path, "rb") as f:
        journal = bytearray(f.read())
    record = 8 + page_size
    for header in (512, 1024, 2048, 4096, 8192, 16384, 32768, 65536):
        count = (len(journal) - header) // record
        if count <= 0:
            continue
        pages_ok = all(1 <= struct.unpack(">I", journal[header + k * record:header + k * record + 4])[0]
                       <= page_count for k in range(min(count, 3)))
        if pages_ok:
            break
    else:
        return
    nonce = rng.getrandbits(32)
    for k in range(count):
        at = header + k * record
        page = journal[at + 4:at + 4 + page_size]
        struct.pack_into(">I", journal, at + 4 + page_size, (nonce + _journal_sum(page, page_size)) & MASK)
    with open(path, "wb") as f:
        f.write(journal)
