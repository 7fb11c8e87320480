// A library with a thread-local block of its own, loaded at run time as Mesa's drivers are: each
// thread that touches it gets the block from malloc through __tls_get_addr. 48 bytes is the size
// whose blocks the sanitizer's allocator puts at 16 bytes into a page one time in 64.
extern "C" {
thread_local char caminhos_probe_block[48];
char* CaminhosProbeBlock() {
    return caminhos_probe_block;
}
}
