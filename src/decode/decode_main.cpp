// halvane-decode: decodes one HEIF picture sent over fd 3 and answers with its pixels, under the
// limits its options give. Started by DecodeHeifInHelper only; see platform/decode_helper.h.
#include "platform/decode_helper.h"

int main(int argc, char** argv) { return halvane::ServeDecodeRequest(3, argc, argv); }
