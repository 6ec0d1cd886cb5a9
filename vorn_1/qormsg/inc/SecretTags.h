// Passwords carried in message texts.
//
// The login password, the new login password and the payment password travel
// as tag values ("LPW", "LPN", "PPD"). They never appear in clear in a trace,
// a log or a stored message record: MaskSecretTags overwrites their values
// with '*', byte for byte, so the text keeps its length (and its header's
// length field stays right). It finds them by the codec's own reading of a
// tag block (QORTagBlock.h), in every block of the text: whatever the codec
// would read as one of these tags is masked, a repeated tag each time, and
// a block the codec refuses keeps masked what it read of it. Linking the message layer installs it as the
// foundation library's secret masker, so every message text the library
// traces is masked.
#pragma once

#include <string>

std::string MaskSecretTags(const std::string& text);
