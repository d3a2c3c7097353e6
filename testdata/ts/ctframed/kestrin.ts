# Path-text requests answered by plain values and "@E"/"@W" codes.
model 0x10000004
> meas/all<LF>
< 25.5,50,100
= 1
? ReadingSlope 25.5
? ReadingHz 45
? ReadingV 90
? TrackFresh 1
? ReplyStatus 0
< @E139
= 1
? ReplyStatus 64
< @E151
= 1
? ReplyStatus 4096
> get/display_illumination<LF>
< 0
= 1
? DisplayIllumination 5
< 3
= 1
? DisplayIllumination 3
> meas/tilt_all<LF>
< 0.001,-0.002
= 1
? LengthTilt -0.057295780
? CrossTilt 0.114591559
? ReplyStatus 0
< 1,2,3
= 0
< @E103
= 1
? LengthTilt unset
? ReplyStatus 2
> get/SN<LF>
< 998877
= 1
? SerialText "Serial Number: 998877"
< @W127
= 0
> set/ppm/0.000000<LF>
< ?
= 1
> get/temp_pressure<LF>
< 21.5,1010.0
= 1
? Temperature 21.5
? Pressure 1010
> get/ppm<LF>
< 4.5ppm
= 1
? Ppm 4.5
> meas/angle_gon<LF>
< 100,50
= 1
? ReadingHz 90
? ReadingV 45
? TrackHz 90
> get/unknown<LF>
< 1
= 0
