# The newer LF-ended replies: identity on one line, a tilt.
model 0x02000002
> IZZZ<03><CR><LF>
< NEW-5:S998+1
= 1
> <A<03><CR><LF>
< X-0000030+
= 1
? LengthTilt -0.00833333333333333
> T1<03><CR><LF>
< 006
= 1
