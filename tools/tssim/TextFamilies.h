// The simulator's text protocol families beside GeoCOM: the two-letter
// protocol and its key-press stream instruments, the slash and five-digit
// code dialogues, the CT-framed, K-style and path-text protocols, the
// handheld rangefinders and the 2D laser device. Each answers from the
// instrument state in its own grammar and may send records by itself.
#pragma once

#include "TsSim.h"

namespace tssim {

// Requests ended by a line feed (a carriage return before it is dropped);
// the single control bytes DC1, DC2 and DC3 are requests of their own.
class LineFamily : public Family {
public:
    bool TakeRequest(std::string& buffer, std::string& request) const override;
    int RequestId(const std::string& request) const override;
    // The instrument's refusal ("wrong id" faults refuse the request).
    std::string WrongIdAnswer(const std::string& request) const override { return Refusal(request); }
    virtual std::string Refusal(const std::string& request) const = 0;
};

// Angles of the state in the instrument's forms.
double Degrees(double radians);
// DDD.MMSS with four decimals ("90.3000"), or its digits without the point
// when `digits` ("903000").
std::string Packed(double degrees, bool digits = false);
std::string Fixed(double value, int decimals);
// The settings requests of the slash and path-text dialogues, answered from
// the instrument's own settings (InstrumentState::Settings); nothing for
// another request.
std::optional<std::string> AnswerSlashSettings(const std::string& request, InstrumentState& state);
std::optional<std::string> AnswerPathTextSettings(const std::string& request, InstrumentState& state);

class BrundelFamily : public LineFamily {
public:
    // motorised: answers the "*" motor commands and sends "*ST" records.
    explicit BrundelFamily(bool motorised) : m_motorised(motorised) {}
    std::string Name() const override { return m_motorised ? "two-letter motorised" : "two-letter"; }
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string Refusal(const std::string&) const override { return "\x15"; }
    std::string BusyAnswer(const std::string&) const override { return "E575\r"; }
    std::optional<std::string> Unsolicited(InstrumentState& state) const override;
    // The instrument's remote measure key.
    static std::string RemoteKey() { return "*RCA\r"; }

private:
    bool m_motorised;
};

// Sends "<mm> <V> <Hz>" when its key is pressed, or after DC1.
class StreamFamily : public LineFamily {
public:
    std::string Name() const override { return "stream"; }
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string Refusal(const std::string&) const override { return std::string(); }
    std::string BusyAnswer(const std::string&) const override { return std::string(); }
    std::optional<std::string> Unsolicited(InstrumentState& state) const override;
};

class WistromFamily : public LineFamily {
public:
    std::string Name() const override { return "slash"; }
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string Refusal(const std::string&) const override { return "\x15"; }
    std::string BusyAnswer(const std::string&) const override { return "\x15"; }
    // "Ef" tracking records.
    std::optional<std::string> Unsolicited(InstrumentState& state) const override;
};

class WistromBasicFamily : public LineFamily {
public:
    std::string Name() const override { return "code-number"; }
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string Refusal(const std::string&) const override { return "Er:Unsuitable Condition\r"; }
    std::string BusyAnswer(const std::string&) const override { return "j\r"; }
};

class CtFamily : public LineFamily {
public:
    std::string Name() const override { return "CT"; }
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string Refusal(const std::string&) const override { return Frame("TE"); }
    std::string BusyAnswer(const std::string&) const override { return Frame("TB"); }
    // A reply with its check character and line feed.
    static std::string Frame(const std::string& body);
    static char Check(const std::string& body);
};

class KFamily : public LineFamily {
public:
    std::string Name() const override { return "K"; }
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string Refusal(const std::string&) const override { return "E\n"; }
    std::string BusyAnswer(const std::string&) const override { return "B\n"; }
};

class KestrinTextFamily : public LineFamily {
public:
    std::string Name() const override { return "path text"; }
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string Refusal(const std::string&) const override { return "@W127\r"; }
    std::string BusyAnswer(const std::string&) const override { return "@E139\r"; }
};

// Handheld rangefinders: nothing is asked; a key press sends "$PLTIT,HV,".
class RangefinderFamily : public LineFamily {
public:
    std::string Name() const override { return "rangefinder"; }
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string Refusal(const std::string&) const override { return std::string(); }
    std::string BusyAnswer(const std::string&) const override { return std::string(); }
    std::optional<std::string> Unsolicited(InstrumentState& state) const override;
    // The sentence of a reading, "*hh" checksum included.
    static std::string Sentence(const InstrumentState& state);
};

class LaserDeviceFamily : public LineFamily {
public:
    std::string Name() const override { return "laser device"; }
    std::optional<std::string> Answer(const std::string& request, InstrumentState& state) const override;
    std::string Refusal(const std::string&) const override { return std::string(); }
    std::string BusyAnswer(const std::string&) const override { return std::string(); }
    std::optional<std::string> Unsolicited(InstrumentState& state) const override;
};

// A text family by name ("two-letter", "two-letter-motorised", "stream",
// "slash", "code-number", "ct", "k", "path-text", "rangefinder", "laser-device");
// null for another name.
std::unique_ptr<Family> MakeTextFamily(const std::string& name);

} // namespace tssim
