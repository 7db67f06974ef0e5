#pragma once
// Adding a fragment to the current RTF export file. Every command that
// extends the document goes through appendRtfFragment: the fragment is
// inserted before the document's final "}" and the whole file is written
// anew beside the old one and renamed over it, so the document stays valid
// RTF after any number of appends and a failure leaves it as it was.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/export/text_sink.h"

namespace kavro {

// Ends every document: the last paragraph mark and the brace that closes
// the document group.
inline constexpr std::string_view kRtfClosingText = "     \\par}";

// A data text (names, header values) as RTF text: "\", "{" and "}" escaped
// with a backslash, bytes above 127 (Windows-1250) as \'hh.
std::string rtfEscape(std::string_view text);

enum class RtfAppendResult {
    Appended,
    Unreadable,   // missing, no regular file, cannot be read
    NotRtf,       // does not begin with "{\rtf" or has no closing brace
    WriteFailed,  // the new document could not be written; the old one stays
    Cancelled,    // the fragment's writer stopped; the document stays
};

// The document with the fragment inserted: everything before the final "}",
// the fragment, "     \par" and the final "}" with what followed it. The
// fragment starts with paragraphs of its own and leaves the document group
// balanced. Nothing when the text does not begin with "{\rtf" or holds no "}".
std::optional<std::string> documentWithFragment(std::string_view document, std::string_view fragment);

RtfAppendResult appendRtfFragment(const std::string& path, std::string_view fragment);
// The same with the fragment streamed into the new document as it is formed
// (a table's fragment can be larger than memory should hold); the writer
// returns false to stop, leaving the document as it was.
using RtfFragmentWriter = std::function<bool(TextSink&)>;
RtfAppendResult appendRtfFragment(const std::string& path, const RtfFragmentWriter& write);

}  // namespace kavro
