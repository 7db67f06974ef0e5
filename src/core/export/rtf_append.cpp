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

std::optional<std::string> documentWithFragment(std::string_view document, std::string_view fragment) {
    if (!document.starts_with("{\\rtf")) return std::nullopt;
    const std::size_t brace = document.rfind('}');
    if (brace == std::string_view::npos) return std::nullopt;
    constexpr std::string_view kParagraphEnd = kRtfClosingText.substr(0, kRtfClosingText.size() - 1);
    std::string out;
    out.reserve(document.size() + fragment.size() + kParagraphEnd.size());
    out.append(document.substr(0, brace));
    out.append(fragment);
    out.append(kParagraphEnd);
    out.append(document.substr(brace));
    return out;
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
    const std::string_view document = *old;
    if (!document.starts_with("{\\rtf")) return RtfAppendResult::NotRtf;
    const std::size_t brace = document.rfind('}');
    if (brace == std::string_view::npos) return RtfAppendResult::NotRtf;
    constexpr std::string_view kParagraphEnd = kRtfClosingText.substr(0, kRtfClosingText.size() - 1);
    // The same bytes as documentWithFragment, written in pieces.
    SafeFileWriter writer(path);
    if (!writer.ok() || !writer.write(document.substr(0, brace))) return RtfAppendResult::WriteFailed;
    TextSink sink([&](std::string_view block) { return writer.write(block); });
    if (!write(sink)) {
        writer.discard();
        return RtfAppendResult::Cancelled;
    }
    if (!sink.flush() || !writer.write(kParagraphEnd) || !writer.write(document.substr(brace)) || !writer.finish() ||
        !writer.commit())
        return RtfAppendResult::WriteFailed;
    return RtfAppendResult::Appended;
}

}  // namespace kavro
