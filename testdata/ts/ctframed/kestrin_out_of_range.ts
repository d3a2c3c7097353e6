# Integer settings: a value that does not fit an int is no answer, and the
# setting keeps what it had; the largest values that fit are taken.
model 0x10000004
> get/display_illumination<LF>
< 3
= 1
? DisplayIllumination 3
< 3333333333
= 0
? DisplayIllumination 3
< -3333333333
= 0
? DisplayIllumination 3
< 2147483647.9
= 1
? DisplayIllumination 2147483647
> get/laser_pl_intensity<LF>
< 2
= 1
< 99999999999999999999
= 0
? LaserPlummetIntensity 2
> get/compensator<LF>
< 1
= 1
< 4294967297
= 0
? Compensator 1
> get/hz_correction<LF>
< -2147483648.5
= 1
? HzCorrection -2147483648
< -2147483649
= 0
? HzCorrection -2147483648
