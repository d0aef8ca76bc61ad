// The drawing calls a sketch made, as the kurvo recorder kept them: the
// numbers or the texts of the calls of one kind.
#pragma once

#include <string>
#include <vector>

#include "graphics/core/Kurvo.h"

namespace moduletest {

// The calls of one kind, by their numbers.
inline std::vector<std::vector<double>> Args(const CKurvoRecorder& rec, int dispid) {
    std::vector<std::vector<double>> all;
    for (const auto& [id, args] : rec.raw) {
        if (id != dispid) continue;
        std::vector<double> v;
        for (const kurvo::Arg& a : args) v.push_back(a.num);
        all.push_back(v);
    }
    return all;
}

// The texts of the calls of one kind.
inline std::vector<std::string> Texts(const CKurvoRecorder& rec, int dispid) {
    std::vector<std::string> all;
    for (const auto& [id, args] : rec.raw)
        if (id == dispid)
            for (const kurvo::Arg& a : args)
                if (a.kind == kurvo::Arg::Text) all.push_back(a.text);
    return all;
}

}  // namespace moduletest
