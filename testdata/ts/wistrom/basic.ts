# Code dialogue of the basic models: tagged records, errors, identity,
# atmosphere.
model 0x00100001
# A record with no horizontal-tag twin is read
> a<CR><LF>
< HHD123.45.30VVD89.59.59SLM12.345<CR>
= 1
? ReadingHz 123.758333333
? ReadingV 89.999722222
? ReadingSlope 12.345
? TrackFresh 1
# Two horizontal tags: not read
< HHD123.45.30HHD1.00.00VVD89.59.59SLM12.345<CR>
= 0
? ReadingHz 123.758333333
# Three-digit seconds, decimal degrees
> e<CR><LF>
< HHD10.00.305VVC90.5<CR>
= 1
? ReadingHz 10.008472222
? ReadingV 90.5
# Gon and mil
< HHG100.0000VVM1600<CR>
= 1
? ReadingHz 90
? ReadingV 90
> a<CR><LF>
< Er:Target is too close<CR>
= 1
? ReplyStatus 64
? ReplyCode 2
< Wa:Out of tilt range<CR>
= 1
? ReplyStatus 4096
>
< X_leveling 0<DF>01'30"<CR>
= 0
? LengthTilt 0.025
? TiltRange 0.6
< Y_leveling -0<DF>00'305"<CR>
= 0
? CrossTilt -0.008472222
< V1.20  build 7<CR>
= 1
? ProtocolText "T15564 V1.20 build 7"
> 00101<LF>
< 33573.<CR>
= 1
? InstrumentName "T35517 Wistrom basic, code 33573"
> 77777<LF>
< j<CR>
= 0
? InstrumentName "T35517 Wistrom basic, code 33573"
> 03900<LF>
< 123456<CR>
= 1
? SerialText "Serial Number: 123456"
? InstrumentName "T35517 Wistrom basic, code 33573"
? ProtocolText "T15564 V1.20 build 7"
> 02240<LF>
< Battery:85%<CR>
= 1
? BatteryText "Battery Power: 85%"
> f<CR><LF>
< TEC20.5PRM760PPM12<CR>
= 1
? Temperature 20.5
? Pressure 1013.2499968
? Ppm 12
< TEF68PRB1000PPM3<CR>
= 1
? Temperature 20
? Pressure 1000
< PPM 5<CR>
= 1
? Ppm 5
? Temperature 0
> 02320<LF>
< 21.5C<CR>
= 1
? Temperature 21.5
> 02214<LF>
< LP:2<CR>
= 1
? LaserPlummet 2
> 03010<LF>
< Setting1:1:0:0:6:1<CR>
= 1
? OptionDo6 6
? Compensator 1
