// Feeds arbitrary bytes to the SASL framing as the server's side: the negotiation, then data
// frames read in pieces of varying size (fuzz/SaslFuzzSession.h). Every refusal must be a Thrift
// transport exception; nothing may read or allocate beyond the bounds.

#include "fuzz/SaslFuzzSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    SaslFuzz::RunSession(in_data, in_size);
    return 0;
}
