// Stand-in until the GNSS framework is built: the data record of a GNSS
// measurement, which holds nothing yet; CopyFrom copies all member records.
#pragma once

class G2Data {
public:
    G2Data() = default;
    virtual ~G2Data() = default;
    G2Data(const G2Data&) = delete;
    G2Data& operator=(const G2Data&) = delete;
    void CopyFrom(const G2Data& other) { (void)other; }
};
