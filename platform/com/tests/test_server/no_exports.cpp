// A loadable module that exports none of a server's entry points: the
// activation tests load it to see the failure reported.
namespace {
int unused_marker = 0;
}

int ComrtTestNoExportsMarker() { return unused_marker; }
