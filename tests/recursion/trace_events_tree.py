"""Reads a program's trace in the Trace Event JSON form (RECURSIONS_TRACE=<file>.json)
and writes the tree of calls it tells in the text form of the trace, so that a
test can lay the two side by side:

    python3 trace_events_tree.py trace.json > tree.txt

The file must be one JSON object with the events in "traceEvents" and
"displayTimeUnit" "ms"; every event on process 1, thread 1, in order of time;
each begin event named by its routine (its "cat") and its arguments as the
text trace writes them; each end event closing the innermost open call, with
its result or nothing, or, for a run cut short, every call still open closed by
an end event saying what cut it (with none open, one instant event of the
whole run, "cut short", says it). Anything else is reported on standard error
with exit code 1.
"""

import json
import sys


def shown(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, str)):
        return str(value)
    raise ValueError("a value that is neither a number, a truth nor a list: %r" % (value,))


def tree(document):
    if not isinstance(document, dict) or set(document) != {"traceEvents", "displayTimeUnit"}:
        raise ValueError("not the object form with traceEvents and displayTimeUnit")
    if document["displayTimeUnit"] != "ms":
        raise ValueError("displayTimeUnit is not ms")
    lines = []
    open_calls = []  # (name, routine) of the calls open, the innermost last
    cut = None
    last_ts = None
    for event in document["traceEvents"]:
        phase = event["ph"]
        if event["pid"] != 1 or event["tid"] != 1:
            raise ValueError("an event off process 1, thread 1: %r" % (event,))
        if phase == "M":
            if event["name"] != "process_name" or lines or open_calls:
                raise ValueError("a metadata event out of place: %r" % (event,))
            continue
        ts = event["ts"]
        if not isinstance(ts, int) or ts < 0 or (last_ts is not None and ts < last_ts):
            raise ValueError("a time out of order: %r" % (event,))
        last_ts = ts
        args = event.get("args", {})
        depth = len(open_calls)
        if cut is not None and (phase != "E" or args != {"cut": cut}):
            raise ValueError("an event after the cut that is not the end of an open call: %r" % (event,))
        if phase == "B":
            label = "%s(%s)" % (event["cat"], ", ".join("%s=%s" % (k, shown(v)) for k, v in args.items()))
            if event["name"] != label:
                raise ValueError("a begin event whose name is not its routine and arguments: %r" % (event,))
            lines.append("  " * depth + label)
            open_calls.append((event["name"], event["cat"]))
        elif phase == "i" and event.get("s") == "g":
            # The run cut with no call open: the whole run's instant event.
            if event["name"] != "cut short" or event["cat"] != "run" or list(args) != ["cut"] or open_calls:
                raise ValueError("a global instant event that is not the cut of a run with no call open: %r" % (event,))
            cut = args["cut"]
            lines.append("# cut short: " + cut)
        elif phase == "i":
            if event.get("s") != "t" or len(args) != 1 or not open_calls or event["cat"] != open_calls[-1][1]:
                raise ValueError("an instant event that is not a value its call holds: %r" % (event,))
            (name, value), = args.items()
            if event["name"] != "%s=%s" % (name, shown(value)):
                raise ValueError("an instant event named other than its value: %r" % (event,))
            lines.append("  " * (depth - 1) + event["name"])
        elif phase == "E":
            if not open_calls:
                raise ValueError("an end event with no call open: %r" % (event,))
            name, routine = open_calls.pop()
            if event["name"] != name or event["cat"] != routine:
                raise ValueError("an end event of another call than the innermost %s: %r" % (name, event))
            if "cut" in args:
                if cut is None:
                    cut = args["cut"]
                    lines.append("# cut short: " + cut)
            elif "result" in args and len(args) == 1:
                lines.append("  " * (depth - 1) + "= " + shown(args["result"]))
            elif not args:
                lines.append("  " * (depth - 1) + "end")
            else:
                raise ValueError("an end event with other arguments: %r" % (event,))
        else:
            raise ValueError("an event of another phase: %r" % (event,))
    if open_calls:
        raise ValueError("%d calls with no end event" % len(open_calls))
    return "".join(line + "\n" for line in lines)


def main():
    try:
        with open(sys.argv[1], encoding="utf-8") as file:
            document = json.load(file)
        sys.stdout.write(tree(document))
    except (ValueError, KeyError, TypeError) as error:
        sys.stderr.write("%s: %s\n" % (sys.argv[1], error))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
