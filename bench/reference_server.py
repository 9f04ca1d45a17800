"""The answering loop of a benchmark's numpy/scipy reference (see PythonReference.h).

A reference script builds its cases (name -> function of no arguments) and calls serve(cases):
each case runs once, "ready" is printed, and then every order "<case> <calls>" on stdin runs
that many calls and answers "<wall seconds per call> <cpu seconds per call>". A script whose
calls make large arrays calls keep_memory() first, so that it is timed on its work and not on
the system's page handling.
"""
import ctypes
import sys
import time


def keep_memory():
    """Tells glibc's allocator to keep freed memory for the next call: without this every array
    above its mapping threshold comes as fresh pages from the system, zeroed and faulted in
    again on each call, which the C++ side (keeping its work buffers) never pays for."""
    try:
        libc = ctypes.CDLL("libc.so.6")
    except OSError:
        return
    m_trim_threshold, m_mmap_threshold = -1, -3
    libc.mallopt(m_mmap_threshold, 1 << 30) or libc.mallopt(m_mmap_threshold, 32 << 20)
    libc.mallopt(m_trim_threshold, 1 << 30)


def serve(cases):
    for fn in cases.values():
        fn()
    print("ready", flush=True)
    for line in sys.stdin:
        name, calls = line.split()
        fn, calls = cases[name], int(calls)
        t, c = time.perf_counter(), time.process_time()
        for _ in range(calls):
            fn()
        print((time.perf_counter() - t) / calls, (time.process_time() - c) / calls, flush=True)
