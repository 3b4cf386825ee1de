#include "expression.h"

#include <cctype>

namespace fixture {

namespace {

class Parser {
public:
    Parser(const std::string& t, const SymbolLookup& l) : text_(t), lookup_(l) {}

    bool Run(int64_t& value, std::string& error) {
        value = Or();
        Skip();
        if (error_.empty() && pos_ != text_.size()) error_ = "unexpected '" + text_.substr(pos_) + "'";
        error = error_;
        return error_.empty();
    }

private:
    const std::string& text_;
    const SymbolLookup& lookup_;
    size_t pos_ = 0;
    std::string error_;

    void Skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    bool Eat(const char* op) {
        Skip();
        size_t n = std::char_traits<char>::length(op);
        if (text_.compare(pos_, n, op) == 0) {
            pos_ += n;
            return true;
        }
        return false;
    }
    int64_t Or() {
        int64_t v = And();
        while (error_.empty() && Eat("|")) v |= And();
        return v;
    }
    int64_t And() {
        int64_t v = Shift();
        while (error_.empty() && Eat("&")) v &= Shift();
        return v;
    }
    int64_t Shift() {
        int64_t v = Sum();
        while (error_.empty()) {
            if (Eat("<<")) v = static_cast<int64_t>(static_cast<uint64_t>(v) << (Sum() & 63));
            else if (Eat(">>")) v >>= (Sum() & 63);
            else break;
        }
        return v;
    }
    int64_t Sum() {
        int64_t v = Product();
        while (error_.empty()) {
            if (Eat("+")) v += Product();
            else if (Eat("-")) v -= Product();
            else break;
        }
        return v;
    }
    int64_t Product() {
        int64_t v = Unary();
        while (error_.empty()) {
            if (Eat("*")) {
                v *= Unary();
            } else if (Eat("/")) {
                int64_t d = Unary();
                if (d == 0) {
                    error_ = "division by zero";
                    return 0;
                }
                v /= d;
            } else {
                break;
            }
        }
        return v;
    }
    int64_t Unary() {
        if (Eat("-")) return -Unary();
        if (Eat("~")) return ~Unary();
        if (Eat("+")) return Unary();
        return Primary();
    }
    int64_t Primary() {
        Skip();
        if (pos_ >= text_.size()) {
            error_ = "missing value";
            return 0;
        }
        char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            int64_t v = Or();
            if (!Eat(")")) error_ = "missing ')'";
            return v;
        }
        if (c == '\'' && pos_ + 2 < text_.size() && text_[pos_ + 2] == '\'') {
            int64_t v = static_cast<unsigned char>(text_[pos_ + 1]);
            pos_ += 3;
            return v;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t start = pos_;
            int base = 10;
            if (c == '0' && pos_ + 1 < text_.size() && (text_[pos_ + 1] == 'x' || text_[pos_ + 1] == 'X')) {
                base = 16;
                pos_ += 2;
            }
            uint64_t v = 0;
            size_t digits = 0;
            while (pos_ < text_.size()) {
                char d = text_[pos_];
                int n;
                if (d >= '0' && d <= '9') n = d - '0';
                else if (base == 16 && std::isxdigit(static_cast<unsigned char>(d)))
                    n = std::tolower(static_cast<unsigned char>(d)) - 'a' + 10;
                else break;
                v = v * base + n;
                ++pos_;
                ++digits;
            }
            if (digits == 0 || (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                                        text_[pos_] == '_'))) {
                error_ = "bad number '" + text_.substr(start) + "'";
                return 0;
            }
            return static_cast<int64_t>(v);
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$' || c == '?' ||
            c == '@') {
            size_t start = pos_;
            while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                           text_[pos_] == '_' || text_[pos_] == '.' || text_[pos_] == '$' ||
                                           text_[pos_] == '?' || text_[pos_] == '@'))
                ++pos_;
            std::string name = text_.substr(start, pos_ - start);
            if ((name == "hi" || name == "lo") && Eat("(")) {
                int64_t v = Or();
                if (!Eat(")")) error_ = "missing ')'";
                if (name == "hi") return ((v + 0x8000) >> 16) & 0xFFFF;
                return static_cast<int16_t>(v & 0xFFFF);
            }
            int64_t v = 0;
            if (!lookup_(name, v)) error_ = "unknown symbol '" + name + "'";
            return v;
        }
        error_ = "unexpected '" + text_.substr(pos_) + "'";
        return 0;
    }
};

}  // namespace

bool Evaluate(const std::string& text, const SymbolLookup& lookup, int64_t& value, std::string& error) {
    Parser p(text, lookup);
    return p.Run(value, error);
}

}  // namespace fixture
