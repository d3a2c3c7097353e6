# Slash dialogue: tracking records, tilt, measurement, settings items.
model 0x00100004
# "Ef" of 5 fields: tenths of millimetres and tenths of seconds
>
< Ef,251234,3240000,1620000,0<CR>
= 1
? ReadingSlope 25.1234
? ReadingV 90
? ReadingHz 45
? TrackFresh 1
? TrackHz 45
# "Ef" of 11 fields: taken as they are
< Ef,0,0,0,0,90.5,45.25,25.5,0,0,0<CR>
= 1
? ReadingV 90.5
? ReadingHz 45.25
? ReadingSlope 25.5
# Neither 5 nor 11 fields: with no command awaited, an angle record
< Ef,903000,451530<CR>
= 1
? ReadingV 90.5
? ReadingHz 45.258333333
# Tilts 0.03 and 0.03 degrees (0 01 48): total 0.042, in range
> Ee<CR><LF>
< Ee,0,0,0,0,90.0000,45.0000,0.0148,0.0148<CR>
= 1
? LengthTilt 0.03
? CrossTilt -0.03
? TiltOutOfRange 0
# 0.04 and 0.04 (0 02 24): total 0.057, out of range
> Ee<CR><LF>
< Ee,0,0,0,0,90.0000,45.0000,0.0224,0.0224<CR>
= 1
? TiltOutOfRange 1
# A measurement while out of range reports the level error
> Ea<CR><LF>
< Ea,0,0,0,0,25.0,90.0000,45.0000<CR>
= 1
? ReplyStatus 4096
? ReadingSlope 25
> Ee<CR><LF>
< Ee,0,0,0,0,90.0000,45.0000,0.0000,0.0000<CR>
= 1
? TiltOutOfRange 0
> Ea<CR><LF>
< Ea,0,0,0,0,25.0,90.0000,45.0000<CR>
= 1
? ReplyStatus 0
# NAK is not an answer, ACK is
> /Dn 4,0<CR><LF>
< <15>
= 0
< <06>
= 1
> A<CR><LF>
< A,S123456<CR>
= 1
? SerialText "Serial Number: S123456"
> /Dm 4<CR><LF>
< Dm,4,0,0,0<CR>
= 1
? LaserPointer 0
? LaserPointerOn 1
> /Dm 3<CR><LF>
< Dm,3,0,0,2<CR>
= 1
? DisplayIllumination 2
# A missing value answers and stores nothing
> /Dm 3<CR><LF>
< Dm,3<CR>
= 1
? DisplayIllumination 2
> /Dp 8<CR><LF>
< Dp,8,75<CR>
= 1
? BatteryLevel 75
? BatteryText "Battery 75%"
> /Dp 9<CR><LF>
< Dp,9,12<CR>
= 1
? ProtocolText "Protocol 1.2"
> De<CR><LF>
< De,0,0,20.5,1013,3.5<CR>
= 1
? Temperature 20.5
? Pressure 1013
? Ppm 3.5
> Dq<CR><LF>
< Dq,0,0,0<CR>
= 1
? Edm3Length 0
# A reply to another request
> De<CR><LF>
< Dq,0,0,0<CR>
= 0
