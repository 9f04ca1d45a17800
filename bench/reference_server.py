"""The answering loop of a benchmark's numpy/scipy reference (see PythonReference.h).

A reference script builds its cases (name -> function of no arguments) and calls serve(cases):
each case runs once, "ready" is printed, and then every order "<case> <calls>" on stdin runs
that many calls and answers "<wall seconds per call> <cpu seconds per call>".
"""
import sys
import time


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
