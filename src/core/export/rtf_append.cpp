#include "core/export/rtf_append.h"

#include "core/util/files.h"

namespace kavro {

std::string rtfEscape(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\\' || ch == '{' || ch == '}') {
            out += '\\';
            out += ch;
        } else if (byte >= 0x80) {
            out += "\\'";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else if (byte < 0x20) {
            // Control bytes are no text: a blank keeps the columns.
            out += ' ';
        } else {
            out += ch;
        }
    }
    return out;
}

namespace {

// Closes the fragment's last paragraph before the document's final "}".
constexpr std::string_view kParagraphEnd = kRtfClosingText.substr(0, kRtfClosingText.size() - 1);

// Where the fragment goes: the document's final "}". Nothing when the text
// is no RTF document.
std::optional<std::size_t> fragmentPlace(std::string_view document) {
    if (!document.starts_with("{\\rtf")) return std::nullopt;
    const std::size_t brace = document.rfind('}');
    if (brace == std::string_view::npos) return std::nullopt;
    return brace;
}

// The document with the fragment in front of its final "}" (at brace), into
// out. What comes before the fragment is handed on first, so that a failed
// write stops before the fragment's writer runs.
RtfAppendResult putDocumentWithFragment(std::string_view document, std::size_t brace, TextSink& out,
                                        const RtfFragmentWriter& write) {
    out.put(document.substr(0, brace));
    if (!out.flush()) return RtfAppendResult::WriteFailed;
    if (!write(out)) return RtfAppendResult::Cancelled;
    out.put(kParagraphEnd);
    out.put(document.substr(brace));
    return out.flush() ? RtfAppendResult::Appended : RtfAppendResult::WriteFailed;
}

}  // namespace

std::optional<std::string> documentWithFragment(std::string_view document, std::string_view fragment) {
    const auto brace = fragmentPlace(document);
    if (!brace) return std::nullopt;
    TextSink out;
    putDocumentWithFragment(document, *brace, out, [&](TextSink& sink) {
        sink.put(fragment);
        return true;
    });
    return out.text();
}

RtfAppendResult appendRtfFragment(const std::string& path, std::string_view fragment) {
    return appendRtfFragment(path, [&](TextSink& out) {
        out.put(fragment);
        return true;
    });
}

RtfAppendResult appendRtfFragment(const std::string& path, const RtfFragmentWriter& write) {
    const auto old = readWholeFile(path);
    if (!old) return RtfAppendResult::Unreadable;
    const auto brace = fragmentPlace(*old);
    if (!brace) return RtfAppendResult::NotRtf;
    SafeFileWriter writer(path);
    if (!writer.ok()) return RtfAppendResult::WriteFailed;
    TextSink sink([&](std::string_view block) { return writer.write(block); });
    const RtfAppendResult result = putDocumentWithFragment(*old, *brace, sink, write);
    if (result == RtfAppendResult::Cancelled) writer.discard();
    if (result != RtfAppendResult::Appended) return result;
    if (!writer.finish() || !writer.commit()) return RtfAppendResult::WriteFailed;
    return RtfAppendResult::Appended;
}

}  // namespace kavro
